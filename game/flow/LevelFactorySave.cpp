// LevelFactory: the stored progress with its checksum, the sound settings and
// the hub's load points.
//
// A save never removes a record's file: it empties the opened record, sets its
// fields and flushes, and the flush replaces the file atomically, so a failed
// save leaves the previous record as it was. A progress record that fails its
// checksum is taken from its backup when that passes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "game/ChecksumSecret.h"
#include "game/flow/LevelFactory.h"
#include "game/flow/Md5.h"
#include "engine/script/Script.h"
#include "game/services/Achieve.h"
#include "game/services/BackMusic.h"
#include "platform/storage/StorageRecord.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using platform::StorageRecord;
using runtime::Array;
using runtime::Dynamic;
using runtime::Map;
using runtime::Ref;

namespace {

// Opens a record for rewriting it whole: its fields are emptied, its file stays.
Ref<StorageRecord> openForRewrite(const std::string& name) {
    Ref<StorageRecord> record = StorageRecord::open(name);
    record->data()->entries.clear();
    return record;
}

// Flushes with the progress traces; false when the write failed.
bool flushLevelsRecord(StorageRecord& record) {
    platform::FlushResult r = record.flush();
    if (!r.ok) {
        QTRACE("Error: Failed to save - levelsData - " + r.error);
        return false;
    }
    bool flushed = r.status == platform::FlushStatus::FLUSHED;
    QTRACE(flushed ? "FLUSHED" : "PENDING");
    if (flushed) QTRACE("Saved Game: levelsData");
    return true;
}

// A field of a stored level: from a restored object or a plain map; null when absent.
std::optional<Dynamic> storedLevelField(const Dynamic& value, const char* name) {
    if (Ref<Map> m = value.asMap()) {
        if (!m->exists(name)) return std::nullopt;
        return m->get(name);
    }
    Ref<runtime::Object> o = value.isObject() ? value.objectValue() : Ref<runtime::Object>();
    if (!o || !runtime::reflect::hasField(o, name)) return std::nullopt;
    return runtime::reflect::getField(o, name);
}

// A level record read back: stars within 0..3, a best time within 0..120 (120
// otherwise). Null when the stored value is not an object.
Ref<LevelParams> readStoredLevel(const Dynamic& value) {
    bool isObject = value.isObject() && !value.isArray() && !value.isFunction();
    if (!isObject) return nullptr;
    auto p = runtime::make<LevelParams>();
    std::optional<Dynamic> name = storedLevelField(value, "name");
    p->name = name && !name->isNull() ? Dynamic(name->toString()) : Dynamic();
    std::optional<Dynamic> stars = storedLevelField(value, "stars");
    p->stars = std::clamp(stars ? stars->toInt() : 0, 0, 3);
    std::optional<Dynamic> completed = storedLevelField(value, "completed");
    p->completed = completed && LevelParams::storedFlag(*completed);
    std::optional<Dynamic> tm = storedLevelField(value, "tm");
    double t = tm ? LevelParams::storedNumber(*tm) : LevelParams::kDefaultTime;
    p->tm = std::isfinite(t) && t >= 0 && t <= LevelParams::kDefaultTime ? t : LevelParams::kDefaultTime;
    std::optional<Dynamic> hands = storedLevelField(value, "withoutHands");
    p->withoutHands = hands && LevelParams::storedFlag(*hands);
    return p;
}

// A load point read back: a list of exactly two finite numbers.
bool isLoadPoint(const Dynamic& value) {
    Ref<Array> list = value.asArray();
    if (!list || list->length() != 2) return false;
    for (const Dynamic& d : list->items)
        if (!d.isNumber() || !std::isfinite(d.toFloat())) return false;
    return true;
}

std::string rejectedFileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the file of a rejected record beside it ("<file>.rejected-N"), unless
// such a copy with the same bytes exists already.
void keepRejectedRecord(const StorageRecord& record) {
    namespace fs = std::filesystem;
    const fs::path file = record.filePath();
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    const std::string bytes = rejectedFileBytes(file);
    for (int n = 1; n < 100; ++n) {
        fs::path copy(file.string() + ".rejected-" + std::to_string(n));
        if (fs::exists(copy, ec)) {
            if (rejectedFileBytes(copy) == bytes) return;
            continue;
        }
        fs::copy_file(file, copy, ec);
        if (ec) QTRACE("rejected progress could not be kept: " + ec.message());
        else QTRACE("rejected progress kept as " + copy.filename().string());
        return;
    }
}

// A text field of a record as this run holds it; empty when it is none.
std::string textField(const std::string& record, const char* field) {
    const Ref<Map>& data = StorageRecord::open(record)->data();
    const Dynamic value = data->exists(field) ? data->get(field) : Dynamic();
    return value.isString() ? value.stringValue() : std::string();
}

// The progress record's field naming the checksum the load points carried
// when it was written: a save stopped between the two leaves them with that one.
constexpr const char* kPointsBefore = "dataxBefore";

}  // namespace

std::string LevelFactory::md() {
    std::string covered;
    for (std::int32_t id = 0; id < kLevelCount; ++id) {
        std::string name = getNameByID(id);
        if (name.empty() || !levelParamsMap) continue;
        Ref<LevelParams> p = levelParamsMap->get(name).as<LevelParams>();
        if (!p) continue;
        covered += p->name.toString() + runtime::numberToString(p->stars) + (p->completed ? "true" : "false") +
                   (p->withoutHands ? "true" : "false") + "|";
    }
    QTRACE("md: " + covered);
    std::string sum = md5Hex(kChecksumSecret + covered);
    QTRACE("encode: " + sum);
    return sum;
}

void LevelFactory::saveLevels() {
    Ref<StorageRecord> record = openForRewrite("datax" + userPrefix);
    for (const auto& [key, value] : levelParamsMap->entries) record->data()->set(key, value);
    record->data()->set("datax", Dynamic(md()));
    record->data()->set(kPointsBefore, Dynamic(textField("loadPoints" + userPrefix, "data")));
    if (!flushLevelsRecord(*record)) return;
    savePoints(md());
}

void LevelFactory::loadLevels() {
    Ref<StorageRecord> record = StorageRecord::open("datax" + userPrefix);
    QTRACE("Loaded Save: levelsData");
    if (record->data()->size() == 0) {
        // Nothing stored yet: a fresh start with the default progress.
        loadPoints(md());
        return;
    }
    // The stored levels into the table; the stored checksum.
    const auto readStored = [this](const Map& data) {
        std::string stored;
        for (const auto& [key, value] : data.entries) {
            if (levelMap->exists(key)) {
                if (Ref<LevelParams> p = readStoredLevel(value)) levelParamsMap->set(key, Dynamic(p));
                else QTRACE("stored level is not a record, skipped: " + key);
            } else if (key == "data") {
                // Written by earlier versions; read, but no longer a pass.
                QTRACE("old csumm: " + value.toString());
            } else if (key == "datax") {
                stored = value.isNull() ? std::string() : value.toString();
                QTRACE("csumm: " + stored);
            }
        }
        return stored;
    };
    const std::string stored = readStored(*record->data());
    std::string sum = md();
    if (stored == sum) {
        loadPoints(sum);
        return;
    }
    QTRACE("control summ failed");
    keepRejectedRecord(*record);
    // The version before it, when that one passes, is the player's progress.
    if (Ref<Map> previous = record->readBackup()) {
        initLevelParams();
        const std::string before = readStored(*previous);
        if (before == (sum = md()) && record->restoreBackup()) {
            loadPoints(sum);
            return;
        }
    }
    initLevelParams();
    loadPointsMap = runtime::make<Map>();
    savePoints(md());
}

void LevelFactory::saveParams() {
    Ref<Achieve> achieve = Achieve::getInstance();
    Ref<StorageRecord> record = openForRewrite("params" + userPrefix);
    const Ref<Map>& data = record->data();
    data->set("musicOff", Dynamic(musicOff));
    data->set("soundOff", Dynamic(soundOff));
    data->set("musicVolume", Dynamic(musicVolume));
    data->set("soundVolume", Dynamic(soundVolume));
    data->set("test_par1", Dynamic(achieve->ravensCount));
    data->set("test_par2", Dynamic(achieve->deathCount));
    flushLevelsRecord(*record);
}

void LevelFactory::loadParams() {
    Ref<StorageRecord> record = StorageRecord::open("params" + userPrefix);
    QTRACE("Loaded Save: levelsData");
    const Ref<Map>& data = record->data();
    auto volume = [](const Dynamic& v) { return std::clamp(v.toInt(), 0, 100); };
    if (data->exists("musicOff")) musicOff = LevelParams::storedFlag(data->get("musicOff"));
    if (data->exists("soundOff")) soundOff = LevelParams::storedFlag(data->get("soundOff"));
    if (data->exists("musicVolume")) musicVolume = volume(data->get("musicVolume"));
    if (data->exists("soundVolume")) soundVolume = volume(data->get("soundVolume"));
    if (data->exists("test_par1")) Achieve::getInstance()->ravensCount = data->get("test_par1").toInt();
    if (data->exists("test_par2")) Achieve::getInstance()->deathCount = data->get("test_par2").toInt();
}

void LevelFactory::applySoundSettings() {
    const double effects = soundOff ? 0 : soundVolume / 100.0;
    for (std::int32_t c = 0; c < BackMusic::kMusicChannel; ++c) quarvel::Script::setVolumeForChannel(effects, c);
    quarvel::Script::setVolumeForChannel(musicOff ? 0 : musicVolume / 100.0, BackMusic::kMusicChannel);
}

void LevelFactory::savePoints(const std::string& checksum) {
    Ref<StorageRecord> record = openForRewrite("loadPoints" + userPrefix);
    record->data()->set("data", Dynamic(checksum));
    for (const auto& [key, value] : loadPointsMap->entries) {
        Ref<Array> list = value.asArray();
        record->data()->set(key, list ? Dynamic(list->copy()) : value);
    }
    flushLevelsRecord(*record);
}

void LevelFactory::loadPoints(const std::string& checksum) {
    Ref<StorageRecord> record = StorageRecord::open("loadPoints" + userPrefix);
    loadPointsMap = runtime::make<Map>();
    bool noChecksum = true;
    bool ofPrevious = false;
    for (const auto& [key, value] : record->data()->entries) {
        if (key == "data") {
            noChecksum = false;
            const std::string stored = value.isNull() ? std::string() : value.toString();
            if (stored == checksum) continue;
            // Written before a save that stopped ahead of them.
            if (!stored.empty() && stored == textField("datax" + userPrefix, kPointsBefore)) {
                ofPrevious = true;
                continue;
            }
            QTRACE("loadpoints difrent data");
            loadPointsMap = runtime::make<Map>();
            savePoints(checksum);
            return;
        }
        if (!isLoadPoint(value)) {
            QTRACE("load point is not two numbers, skipped: " + key);
            continue;
        }
        QTRACE("loadParams " + key);
        Ref<Array> list = value.asArray();
        for (const Dynamic& d : list->items) QTRACE("load point value:" + runtime::numberToString(d.toFloat()));
        loadPointsMap->set(key, Dynamic(list->copy()));
    }
    if (noChecksum) {
        QTRACE("loadpoints nodata");
        loadPointsMap = runtime::make<Map>();
        savePoints(checksum);
    } else if (ofPrevious) {
        QTRACE("load points of the previous progress kept");
        savePoints(checksum);
    }
}

void LevelFactory::saveLoadPoint(const std::string& name, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        QTRACE("load point ignored (not two finite numbers): " + name);
        return;
    }
    loadPointsMap->set(name, Dynamic(runtime::make<Array>(std::vector<Dynamic>{Dynamic(x), Dynamic(y)})));
    // The point goes to storage at once, with the checksum of the progress it belongs to.
    savePoints(md());
    saveParams();
}

bool LevelFactory::hasLoadPoint(const std::string& name) { return loadPointsMap && loadPointsMap->exists(name); }

double LevelFactory::getLoadPointX(const std::string& name) {
    if (!hasLoadPoint(name)) return -1;
    Ref<Array> list = loadPointsMap->get(name).asArray();
    return list && list->length() > 0 ? list->get(0).toFloat() : 0;
}

double LevelFactory::getLoadPointY(const std::string& name) {
    if (!hasLoadPoint(name)) return -1;
    Ref<Array> list = loadPointsMap->get(name).asArray();
    return list && list->length() > 1 ? list->get(1).toFloat() : 0;
}

}  // namespace scripts
