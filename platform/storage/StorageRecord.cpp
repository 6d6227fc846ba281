#include "platform/storage/StorageRecord.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/system/Desktop.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace platform {

using runtime::Array;
using runtime::Dynamic;
using runtime::Map;
using runtime::Ref;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

struct StorageState {
    std::string company = "Quarvel";
    std::string file = "Vextorra";
    fs::path folderOverride;
    fs::path settled;  // the per-user folder resolved for the run
    fs::path fallback;  // the private folder of this run, when the per-user one cannot be made
    dev_t fallbackDevice = 0;  // what mkdtemp made there, so that only that folder is removed
    ino_t fallbackInode = 0;
    bool fallbackRemoved = false;  // the run has ended: no private folder is made again
    int lockFd = -1;        // the entry at "game.lock", when it can be locked
    int folderLockFd = -1;  // the folder of the records, always locked with it
    fs::path lockedFolder;
    unsigned long long temporaries = 0;  // temporary files written by this process
    std::map<std::string, Ref<StorageRecord>, std::less<>> open;
    std::set<std::string, std::less<>> storable;
    LocalStorage::Fault fault = LocalStorage::Fault::None;
};

StorageState& state() {
    static StorageState s;
    return s;
}

constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxEncodedName = 200;

// ---- values to JSON ------------------------------------------------------
//
// Int and Float keep their kinds (JSON integers and numbers with a fraction
// part); NaN and infinities as {"$float": "NaN"}; registered objects as
// {"$class": name, fields...}; a map whose keys start with "$" as {"$map": {...}}.

Json encode(const Dynamic& v, int depth);

Json encodeMap(const runtime::OrderedMap<Dynamic>& entries, int depth) {
    Json obj = Json::object();
    bool escaped = false;
    for (const auto& [k, val] : entries) {
        if (!k.empty() && k[0] == '$') escaped = true;
        obj[k] = encode(val, depth + 1);
    }
    if (!escaped) return obj;
    Json wrap = Json::object();
    wrap["$map"] = std::move(obj);
    return wrap;
}

Json encode(const Dynamic& v, int depth) {
    if (depth > kMaxDepth) throw runtime::ScriptError("value nested too deeply (a cycle?)");
    switch (v.type()) {
        case Dynamic::Type::Null: return nullptr;
        case Dynamic::Type::Bool: return v.boolValue();
        case Dynamic::Type::Int: return v.intValue();
        case Dynamic::Type::Float: {
            double d = v.floatValue();
            if (std::isfinite(d)) return d;
            Json special = Json::object();
            special["$float"] = std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
            return special;
        }
        case Dynamic::Type::String: return v.stringValue();
        case Dynamic::Type::Array: {
            Json arr = Json::array();
            for (const Dynamic& item : v.asArray()->items) arr.push_back(encode(item, depth + 1));
            return arr;
        }
        case Dynamic::Type::Map: return encodeMap(v.asMap()->entries, depth);
        case Dynamic::Type::Function: throw runtime::ScriptError("a closure cannot be stored");
        case Dynamic::Type::Object: {
            const Ref<runtime::Object>& o = v.objectValue();
            Json obj = Json::object();
            obj["$class"] = o->classInfo().name();
            for (const std::string& f : runtime::reflect::fields(o)) obj[f] = encode(runtime::reflect::getField(o, f), depth + 1);
            return obj;
        }
    }
    return nullptr;
}

Dynamic decode(const Json& j, int depth);

Ref<Map> decodeObjectAsMap(const Json& j, int depth) {
    auto m = runtime::make<Map>();
    for (auto it = j.begin(); it != j.end(); ++it) m->set(it.key(), decode(it.value(), depth + 1));
    return m;
}

Dynamic decode(const Json& j, int depth) {
    if (depth > kMaxDepth) throw runtime::ScriptError("value nested too deeply");
    switch (j.type()) {
        case Json::value_t::null: return {};
        case Json::value_t::boolean: return j.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            // Integers outside 32 bits come back as floats rather than wrapping.
            if (j.is_number_unsigned()) {
                auto u = j.get<std::uint64_t>();
                if (u <= 2147483647u) return static_cast<std::int32_t>(u);
                return static_cast<double>(u);
            }
            auto i = j.get<std::int64_t>();
            if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<std::int32_t>(i);
            return static_cast<double>(i);
        }
        case Json::value_t::number_float: return j.get<double>();
        case Json::value_t::string: return j.get<std::string>();
        case Json::value_t::array: {
            auto a = runtime::make<Array>();
            for (const Json& item : j) a->items.push_back(decode(item, depth + 1));
            return a;
        }
        case Json::value_t::object: {
            if (j.size() == 1 && j.contains("$float") && j["$float"].is_string()) {
                std::string s = j["$float"].get<std::string>();
                if (s == "NaN") return std::nan("");
                if (s == "Infinity") return HUGE_VAL;
                if (s == "-Infinity") return -HUGE_VAL;
                throw runtime::ScriptError("bad $float value");
            }
            if (j.size() == 1 && j.contains("$map") && j["$map"].is_object()) return decodeObjectAsMap(j["$map"], depth);
            if (j.contains("$class") && j["$class"].is_string()) {
                std::string cls = j["$class"].get<std::string>();
                Json fields = j;
                fields.erase("$class");
                // Only classes marked storable are made from a record: any other
                // name (the engine's own classes among them) stays a map.
                if (!LocalStorage::isStorable(cls)) {
                    QTRACE("Local storage: class " + cls + " is not storable; its fields are kept as a map");
                    return decodeObjectAsMap(fields, depth);
                }
                Ref<runtime::Object> o = runtime::ClassRegistry::create(cls, {});
                if (!o) {
                    QTRACE("Local storage: class " + cls + " is unknown; its fields are kept as a map");
                    return decodeObjectAsMap(fields, depth);
                }
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    try {
                        runtime::reflect::setField(o, it.key(), decode(it.value(), depth + 1));
                    } catch (const runtime::ScriptError& e) {
                        QTRACE("Local storage: " + cls + "." + it.key() + " not restored - " + e.text());
                    }
                }
                return o;
            }
            return decodeObjectAsMap(j, depth);
        }
        default: throw runtime::ScriptError("unsupported JSON value");
    }
}

// ---- files ---------------------------------------------------------------

std::string errnoText(const char* what, const fs::path& p) {
    return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// Writes and syncs the whole file; the error text on failure. The file is
// made new: an entry already at that name (a link among them) is never
// opened through. `written` gets what the file is.
std::string writeFileSynced(const fs::path& p, const std::string& bytes, struct stat* written = nullptr) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errnoText("cannot create", p);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string err = errnoText("cannot write", p);
            ::close(fd);
            return err;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || (written && ::fstat(fd, written) != 0)) {
        std::string err = errnoText("cannot sync", p);
        ::close(fd);
        return err;
    }
    if (::close(fd) != 0) return errnoText("cannot close", p);
    return {};
}

// The temporary files of `record` that no running writer holds: the one
// name of earlier versions (".tmp") and ".tmp-<pid>-<n>" of processes that
// have ended.
void removeStaleTemporaries(const fs::path& record) {
    std::error_code ec;
    fs::remove(fs::path(record.string() + ".tmp"), ec);
    const std::string prefix = record.filename().string() + ".tmp-";
    for (const auto& e : fs::directory_iterator(record.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // This process writes one file at a time: its own leftovers are stale too.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        fs::remove(e.path(), ec);
    }
}

void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Reads a record file: only a regular file (not a link, pipe or device) of at
// most MAX_RECORD_BYTES. The problem text when it is refused; `info` gets
// what the file read is.
std::string readRecordFile(const fs::path& p, std::string& out, struct stat* info = nullptr) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? "it is a link, not a file" : std::string("cannot be read: ") + std::strerror(errno);
    struct stat local {};
    struct stat& st = info ? *info : local;
    std::string problem;
    if (::fstat(fd, &st) != 0) problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) problem = "it is not a regular file";
    else if (st.st_size > static_cast<off_t>(StorageRecord::MAX_RECORD_BYTES))
        problem = std::to_string(st.st_size) + " bytes is more than a record may hold";
    if (problem.empty()) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        // Never past the cap, even for a file that grows while it is read.
        while (done < out.size()) {
            ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::string("cannot be read: ") + std::strerror(errno);
                break;
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        out.resize(done);
    }
    ::close(fd);
    return problem;
}

// The names this code writes in a records folder: the lock and every file of
// a record ("r-<name>.json" and its backup, temporaries and set-aside copies).
bool isOwnEntry(std::string_view name) { return name == "game.lock" || name.rfind("r-", 0) == 0; }

// Removes the private folder of the run, when it is still the one mkdtemp
// made: its own files first (never following a link, never a folder of
// anything else), then the folder when that left it empty.
void removeFallback(StorageState& s) {
    if (s.fallback.empty()) return;
    const fs::path dir = s.fallback;
    s.fallback.clear();
    if (s.lockedFolder == dir) LocalStorage::releaseFolder();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return;  // already gone
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_dev != s.fallbackDevice || st.st_ino != s.fallbackInode) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "Local storage: %s is no longer the folder this run made; left alone\n", dir.c_str());
        return;
    }
    std::vector<std::string> own;
    bool other = false;
    const int listFd = ::dup(fd);
    if (DIR* d = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat es {};
            const bool file = ::fstatat(fd, name.c_str(), &es, AT_SYMLINK_NOFOLLOW) == 0 &&
                              (S_ISREG(es.st_mode) || S_ISLNK(es.st_mode));
            if (file && isOwnEntry(name)) own.push_back(name);
            else other = true;
        }
        ::closedir(d);
    } else if (listFd >= 0) {
        ::close(listFd);
    }
    for (const std::string& name : own) other = ::unlinkat(fd, name.c_str(), 0) != 0 || other;
    ::close(fd);
    if (other || ::rmdir(dir.c_str()) != 0)
        std::fprintf(stderr, "Local storage: the temporary folder %s holds more than this run wrote; left in place\n",
                     dir.c_str());
}

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string encodeRecordData(const Map& data) {
    const Json j = encodeMap(data.entries, 0);
    try {
        return j.dump(1, '\t');
    } catch (const Json::type_error&) {
        // A text that is not UTF-8 (a game attribute read from a file, say):
        // stored with U+FFFD for its invalid bytes.
        QTRACE("Local storage: a text that is not UTF-8 is stored with its invalid bytes replaced");
        return j.dump(1, '\t', false, Json::error_handler_t::replace);
    }
}

Ref<Map> decodeRecordData(std::string_view text) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) throw runtime::ScriptError("not valid JSON");
    if (!j.is_object()) throw runtime::ScriptError("not a record (the top level is not an object)");
    Dynamic d = decode(j, 0);
    if (!d.isMap()) throw runtime::ScriptError("not a record");
    return d.asMap();
}

// ---- LocalStorage ----------------------------------------------------------

void LocalStorage::setIdentity(std::string company, std::string file) {
    state().company = std::move(company);
    state().file = std::move(file);
    state().settled.clear();
}

void LocalStorage::setFolder(fs::path folder) {
    state().folderOverride = std::move(folder);
    state().settled.clear();
}

fs::path LocalStorage::settleFolder() {
    StorageState& s = state();
    s.settled.clear();
    std::error_code ec;
    fs::path resolved = fs::absolute(folder(), ec);
    s.settled = ec ? fs::path() : resolved.lexically_normal();
    return folder();
}

fs::path LocalStorage::folder() {
    if (!state().folderOverride.empty()) return state().folderOverride;
    if (!state().settled.empty()) return state().settled;
    if (fs::path p = desktop::userFolder(state().company, state().file); !p.empty()) return p;
    // A folder of this run's own, made new (mode 0700, never a link planted
    // beforehand) in the temporary directory, said once, and removed when the
    // run ends: nothing saved in it outlives the run.
    StorageState& s = state();
    if (s.fallback.empty() && !s.fallbackRemoved) {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / (s.company + "-" + s.file + "-XXXXXX")).string();
        struct stat st {};
        if (::mkdtemp(pattern.data()) && ::lstat(pattern.c_str(), &st) == 0) {
            s.fallback = pattern;
            s.fallbackDevice = st.st_dev;
            s.fallbackInode = st.st_ino;
            static const bool removedAtExit = std::atexit([] {
                state().fallbackRemoved = true;
                removeFallback(state());
            }) == 0;
            (void)removedAtExit;
            std::fprintf(stderr,
                         "Local storage: the per-user folder cannot be made; this run keeps its records in %s, "
                         "a temporary folder removed when the game ends: nothing saved in this run is kept\n",
                         pattern.c_str());
        } else {
            std::fprintf(stderr, "Local storage: neither the per-user folder nor a private one can be made: %s\n",
                         std::strerror(errno));
            return fs::path("/nonexistent") / (s.company + "-" + s.file);
        }
    }
    // After the run's end (destructors, other exit handlers) records go nowhere.
    if (s.fallback.empty()) return fs::path("/nonexistent") / (s.company + "-" + s.file);
    return s.fallback;
}

bool LocalStorage::lockFolder(std::string* why) {
    StorageState& s = state();
    const fs::path dir = folder();
    if (s.folderLockFd >= 0 && s.lockedFolder == dir) return true;
    releaseFolder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The folder itself holds the lock, whatever stands at "game.lock"; the
    // entry there is locked too (what earlier versions lock), never through
    // a link and never opened when it is neither a file nor a folder.
    const int folderFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        // Records cannot be written there either; nothing to guard.
        QTRACE("Local storage: cannot open " + dir.string() + ": " + std::strerror(errno));
        return true;
    }
    const auto busy = [&](int fd) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
        if (errno == EWOULDBLOCK) return true;
        QTRACE("Local storage: cannot lock " + dir.string() + ": " + std::strerror(errno));
        return false;
    };
    int entryFd = -1;
    struct stat st {};
    const bool missing = ::fstatat(folderFd, "game.lock", &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    if (missing || S_ISREG(st.st_mode)) {
        entryFd = ::openat(folderFd, "game.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (entryFd >= 0 && (::fstat(entryFd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(entryFd);
            entryFd = -1;
        }
    } else if (S_ISDIR(st.st_mode)) {
        entryFd = ::openat(folderFd, "game.lock", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (entryFd < 0)
        QTRACE("Local storage: " + (dir / "game.lock").string() +
               (S_ISLNK(st.st_mode) ? " is a link; it is not followed" : " cannot be opened as a lock file") +
               ", the folder alone holds the lock");
    if (busy(folderFd) || (entryFd >= 0 && busy(entryFd))) {
        ::close(folderFd);
        if (entryFd >= 0) ::close(entryFd);
        if (why) *why = "The game is already running: another copy uses " + dir.string();
        return false;
    }
    s.folderLockFd = folderFd;
    s.lockFd = entryFd;
    s.lockedFolder = dir;
    return true;
}

void LocalStorage::releaseFolder() {
    StorageState& s = state();
    if (s.lockFd >= 0) ::close(s.lockFd);
    if (s.folderLockFd >= 0) ::close(s.folderLockFd);
    s.lockFd = s.folderLockFd = -1;
    s.lockedFolder.clear();
}

void LocalStorage::forgetFallbackFolder() {
    state().settled.clear();
    removeFallback(state());
    state().fallbackRemoved = false;
}

std::string LocalStorage::fileNameFor(std::string_view name) {
    // Letters, digits, "_" and "-" stand for themselves; every other byte is "%XX".
    // The mapping is one-to-one, so no two names share a file; "r-" keeps the empty
    // name and names like "." away from special entries.
    static const char* hex = "0123456789ABCDEF";
    std::string enc;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            enc.push_back(static_cast<char>(c));
        } else {
            enc.push_back('%');
            enc.push_back(hex[c >> 4]);
            enc.push_back(hex[c & 15]);
        }
    }
    if (enc.size() > kMaxEncodedName) {
        // Too long for a file name: a prefix and a hash of the whole name ("~" never
        // appears in an encoded name).
        char buf[20];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(fnv1a(name)));
        enc = enc.substr(0, 160) + "~" + buf;
    }
    return "r-" + enc + ".json";
}

void LocalStorage::forgetOpenRecords() { state().open.clear(); }

void LocalStorage::markStorable(std::string_view className) { state().storable.emplace(className); }

bool LocalStorage::isStorable(std::string_view className) {
    return state().storable.find(className) != state().storable.end();
}

void LocalStorage::setFaultForTesting(Fault f) { state().fault = f; }

// ---- StorageRecord ---------------------------------------------------------

namespace {

// What a file is: the same file while it is not written again.
template <typename Id>
Id idOf(const struct stat& st) {
    return Id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
              static_cast<std::uint64_t>(st.st_size),
              static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A temporary file of this writer beside `p` (one name per writer and write).
fs::path temporaryFor(const fs::path& p) {
    return fs::path(p.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++state().temporaries));
}

// Makes `bak` the file now at `p`, when that is the file `expected` names:
// a hard link (or, without links, a copy) under a temporary name, renamed
// over the backup, so the backup is always a whole record and a reader that
// opened it keeps what it opened.
template <typename Id>
void replaceBackup(const fs::path& p, const fs::path& bak, const Id& expected) {
    const auto same = [&](const struct stat& st) { return S_ISREG(st.st_mode) && idOf<Id>(st) == expected; };
    const fs::path side = temporaryFor(p);
    struct stat st {};
    bool ready = false;
    if (state().fault != LocalStorage::Fault::NoHardLink && ::link(p.c_str(), side.c_str()) == 0) {
        ready = ::lstat(side.c_str(), &st) == 0 && same(st);
    } else {
        std::string bytes;
        ready = readRecordFile(p, bytes, &st).empty() && same(st) && writeFileSynced(side, bytes).empty();
    }
    if (!ready || ::rename(side.c_str(), bak.c_str()) != 0) ::unlink(side.c_str());
}

}  // namespace

StorageRecord::StorageRecord(std::string name) : name_(std::move(name)), data_(runtime::make<Map>()) {}

Ref<StorageRecord> StorageRecord::open(std::string_view name) {
    auto& open = state().open;
    if (auto it = open.find(name); it != open.end()) return it->second;
    auto r = Ref<StorageRecord>::adopt(new StorageRecord(std::string(name)));
    r->load();
    open.emplace(std::string(name), r);
    return r;
}

fs::path StorageRecord::filePath() const { return LocalStorage::folder() / LocalStorage::fileNameFor(name_); }

fs::path StorageRecord::backupPath() const { return fs::path(filePath().string() + ".bak"); }

Ref<Map> StorageRecord::readBackup() const {
    std::string text;
    if (!readRecordFile(backupPath(), text).empty()) return nullptr;
    try {
        return decodeRecordData(text);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool StorageRecord::takeBackup() {
    const fs::path bak = backupPath();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(bak, ec))) return false;
    std::string text;
    std::string problem = readRecordFile(bak, text);
    Ref<Map> fields;
    if (problem.empty()) {
        try {
            fields = decodeRecordData(text);
        } catch (const runtime::ScriptError& e) {
            problem = e.text();
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    if (!fields) {
        QTRACE("Local storage: the backup " + bak.filename().string() + " of record \"" + name_ +
               "\" cannot be read either (" + problem + ")");
        return false;
    }
    data_ = fields;
    state_ = OpenState::Loaded;
    restored_ = true;
    QTRACE("Local storage: record \"" + name_ + "\" is taken from its backup " + bak.filename().string());
    return true;
}

bool StorageRecord::restoreBackup() {
    // The record's own file was rejected: it never becomes the backup.
    whole_.reset();
    return takeBackup();
}

void StorageRecord::load() {
    fs::path p = filePath();
    // A temporary file left by an interrupted flush is never the record.
    removeStaleTemporaries(p);
    std::error_code ec;
    // Whatever is at the name, a link included, without following it.
    if (!fs::exists(fs::symlink_status(p, ec))) {
        state_ = OpenState::Missing;
        // A file moved aside in an earlier run that saved nothing since.
        if (fs::exists(fs::symlink_status(backupPath(), ec))) {
            QTRACE("Local storage: record \"" + name_ + "\" has no file but a backup");
            takeBackup();
        }
        return;
    }
    std::string text;
    struct stat st {};
    std::string problem = readRecordFile(p, text, &st);
    if (problem.empty()) {
        try {
            data_ = decodeRecordData(text);
            state_ = OpenState::Loaded;
            whole_ = idOf<FileId>(st);
            return;
        } catch (const runtime::ScriptError& e) {
            problem = e.text();
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    text = std::string();
    // Keep the damaged file: move it aside under a free name, or over the
    // oldest of the few kept before.
    data_ = runtime::make<Map>();
    state_ = OpenState::Unreadable;
    fs::path target;
    fs::file_time_type oldest = fs::file_time_type::max();
    for (int n = 1; n <= MAX_SET_ASIDE; ++n) {
        fs::path aside(p.string() + ".unreadable-" + std::to_string(n));
        const fs::file_status fst = fs::symlink_status(aside, ec);
        if (!fs::exists(fst)) {
            target = aside;
            break;
        }
        const fs::file_time_type t = fs::last_write_time(aside, ec);
        if (!ec && fs::is_regular_file(fst) && t < oldest) {
            oldest = t;
            target = aside;
        }
    }
    if (!target.empty() && ::rename(p.c_str(), target.c_str()) == 0) setAside_ = target;
    damagedInPlace_ = setAside_.empty();
    QTRACE("Local storage: record \"" + name_ + "\" could not be read (" + problem + "); " +
           (setAside_.empty() ? std::string("it is left in place and not overwritten")
                              : "kept aside as " + setAside_.filename().string()));
    takeBackup();
}

FlushResult StorageRecord::flush() {
    FlushResult result;
    std::string text;
    try {
        text = encodeRecordData(*data_);
    } catch (const runtime::ScriptError& e) {
        result.error = e.text();
        return result;
    }
    if (damagedInPlace_) {
        // The damaged file could not be moved aside: it is never written over.
        result.error = "the file of record \"" + name_ + "\" could not be read or moved aside; it is not overwritten";
        return result;
    }
    fs::path folder = LocalStorage::folder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::path p = filePath();
    // One name per writer: two writers of one record never share a file.
    fs::path tmp = temporaryFor(p);

    if (state().fault == LocalStorage::Fault::FailWrite) {
        result.error = "cannot write " + tmp.string() + ": injected fault";
        return result;
    }
    fs::remove(tmp, ec);  // a leftover (or a link planted there) goes first
    struct stat written {};
    if (std::string err = writeFileSynced(tmp, text, &written); !err.empty()) {
        fs::remove(tmp, ec);
        result.error = err;
        return result;
    }
    if (state().fault == LocalStorage::Fault::StopBeforeRename) {
        result.error = "interrupted before rename: injected fault";
        return result;
    }
    // The previous version becomes the backup, when it is the file this run
    // read or wrote whole; anything else there (a damaged file, another
    // writer's) leaves the backup as it is.
    if (whole_) replaceBackup(p, backupPath(), *whole_);
    if (::rename(tmp.c_str(), p.c_str()) != 0) {
        result.error = errnoText("cannot replace", p);
        fs::remove(tmp, ec);
        return result;
    }
    syncFolder(folder);
    whole_ = idOf<FileId>(written);
    state_ = OpenState::Loaded;
    result.ok = true;
    result.status = FlushStatus::FLUSHED;
    return result;
}

void StorageRecord::clear() {
    data_->entries.clear();
    std::error_code ec;
    fs::remove(filePath(), ec);
    // Else the next run would take the record back from it.
    fs::remove(backupPath(), ec);
    whole_.reset();
    restored_ = false;
    state_ = OpenState::Missing;
}

}  // namespace platform
