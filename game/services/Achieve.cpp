/*
 * Turns a finished level, a raven or a death into achievement names, which leave through
 * SetAchieve to the Steam service. Level checks compare a sum over a list of ids with the maximum
 * that list allows; the per-level figures come from Progress through its function hooks, so
 * Progress must already hold a run's result when OnCompleteLevelAchieve is called. Raven and death
 * counts live here, but Progress loads and saves them. InitLists must run before any zone query,
 * while the normal and hardcore lists exist from construction.
 */
#include "game/services/Achieve.h"

#include <limits>
#include <vector>

#include "game/services/Progress.h"
#include "game/services/Steam.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Array;
using runtime::Dynamic;
using runtime::Map;
using runtime::Ref;


namespace {

// A stored counter stops at its maximum instead of wrapping.
void countUp(std::int32_t& counter) {
    // The test comes before the increment because signed overflow is undefined in C++.
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

// Both ends are included: 31 to 33 gives 31, 32, 33. A start above the end gives an empty list.
Ref<Array> achieveIdRange(std::int32_t from, std::int32_t to) {
    auto list = runtime::make<Array>();
    for (std::int32_t id = from; id <= to; ++id) list->push(Dynamic(id));
    return list;
}

// A null list holds nothing, and items that are not numbers are passed over instead of being
// converted.
bool achieveListHas(const Ref<Array>& list, std::int32_t id) {
    if (!list) return false;
    for (const Dynamic& d : list->items)
        if (d.isNumber() && d.toInt() == id) return true;
    return false;
}

std::string achieveNum(std::int32_t v) { return runtime::numberToString(v); }

}  // namespace

// Ids 0 to 30 make 31 normal levels and 31 to 49 make 19 hardcore ones. The ranges must not
// overlap, since a level is handled as one kind or the other.
Achieve::Achieve() : NormalList(achieveIdRange(0, 30)), HardcoreList(achieveIdRange(31, 49)) {}
Achieve::~Achieve() = default;

// The five zones split 31 to 49 into 3 + 3 + 4 + 4 + 5 = 19 levels, the same ids as HardcoreList.
// Change both together, or a hardcore level may end up in no zone. The keys also serve as the
// first part of the zone achievements' names.
void Achieve::InitLists() {
    HardCoreZonesMap = runtime::make<Map>();
    HardCoreZonesMap->set("ACH_HZONE_1", Dynamic(achieveIdRange(31, 33)));
    HardCoreZonesMap->set("ACH_HZONE_2", Dynamic(achieveIdRange(34, 36)));
    HardCoreZonesMap->set("ACH_HZONE_3", Dynamic(achieveIdRange(37, 40)));
    HardCoreZonesMap->set("ACH_HZONE_4", Dynamic(achieveIdRange(41, 44)));
    HardCoreZonesMap->set("ACH_HZONE_5", Dynamic(achieveIdRange(45, 49)));
}

// Gives null while InitLists has not yet made the map; callers check for it.
Ref<Array> Achieve::zone(const std::string& name) {
    return HardCoreZonesMap ? HardCoreZonesMap->get(name).asArray() : Ref<Array>();
}

// The two star arguments are compared with thresholds up to 100, so they are totals over the
// levels, not the stars of this one.
void Achieve::OnCompleteLevelAchieve(std::int32_t levelId, std::int32_t, std::int32_t stars, std::int32_t prevStars,
                                     bool wasCompleted, bool withoutHands) {
    QTRACE("prev stars = " + achieveNum(prevStars) + "  new stars = " + achieveNum(stars));
    OnStarsIncreased(prevStars, stars);
    if (isNormal(levelId)) {
        isNormalFullStars();
        // Replaying a completed level cannot raise the number of completed levels, so that check
        // is left to the first completion. Stars can still improve on a replay and are checked
        // each time.
        if (!wasCompleted) isNormalFullCompleted();
        if (withoutHands) isNormalHands();
    } else if (isHardcore(levelId)) {
        // The zone is looked up once and its name passed on, so the star and completion checks
        // work on the same zone.
        std::string z = getHardcoreZone(levelId);
        isHardcoreFullStars();
        isHardcoreZoneFullStars(z);
        if (!wasCompleted) {
            isHardcoreFullCompleted();
            isHardcoreZoneFullCompleted(z);
        }
        if (withoutHands) isHardcoreHands();
    }
}

bool Achieve::isNormal(std::int32_t levelId) { return achieveListHas(NormalList, levelId); }
bool Achieve::isHardcore(std::int32_t levelId) { return achieveListHas(HardcoreList, levelId); }

// Level 38, for example, lies in 37 to 40 and gives ACH_HZONE_3. A level that is not hardcore
// gives an empty name.
std::string Achieve::getHardcoreZone(std::int32_t levelId) {
    if (!isHardcore(levelId) || !HardCoreZonesMap) return {};
    for (const auto& [name, ids] : HardCoreZonesMap->entries)
        if (achieveListHas(ids.asArray(), levelId)) return name;
    return {};
}

// The hook is tested before it is called; until Progress has set it, a level counts as having no
// stars.
std::int32_t Achieve::getStars(std::int32_t id) {
    const Progress& p = Progress::link();
    return p.starsOf ? p.starsOf(id) : 0;
}
bool Achieve::getCompleted(std::int32_t id) {
    const Progress& p = Progress::link();
    return p.completedOf && p.completedOf(id);
}
bool Achieve::getHands(std::int32_t id) {
    const Progress& p = Progress::link();
    return p.handsOf && p.handsOf(id);
}

namespace {

// Adds up f(id) over the list: stars are summed as they are, and yes/no figures are counted by
// returning 1 or 0. A null list sums to 0.
template <class F>
std::int32_t achieveSumOver(const Ref<Array>& list, F&& f) {
    std::int32_t sum = 0;
    if (list)
        for (const Dynamic& d : list->items) sum += f(d.toInt());
    return sum;
}

}  // namespace

std::int32_t Achieve::calcNormalStars() {
    std::int32_t sum = achieveSumOver(NormalList, [this](std::int32_t id) { return getStars(id); });
    QTRACE("calcNormalStars = " + achieveNum(sum));
    return sum;
}

std::int32_t Achieve::calcHardcoreStars() {
    std::int32_t sum = achieveSumOver(HardcoreList, [this](std::int32_t id) { return getStars(id); });
    QTRACE("calcHardcoreStars = " + achieveNum(sum));
    return sum;
}

std::int32_t Achieve::calcHardcoreZoneStars(const std::string& z) {
    std::int32_t sum = achieveSumOver(zone(z), [this](std::int32_t id) { return getStars(id); });
    QTRACE("calcHardcoreZoneStars for zone:" + z + " = " + achieveNum(sum));
    return sum;
}

// Three stars a level: 3 * 19 = 57 for hardcore and, below, 3 * 31 = 93 for normal.
std::int32_t Achieve::maxHardcoreStars() { return 3 * HardcoreList->length(); }
std::int32_t Achieve::maxNormalStars() { return 3 * NormalList->length(); }
// For ACH_HZONE_3 this is 3 * 4 = 12; a zone without a list has a maximum of 0.
std::int32_t Achieve::maxHardcoreZoneStars(const std::string& z) {
    Ref<Array> list = zone(z);
    return list ? 3 * list->length() : 0;
}
std::int32_t Achieve::maxHardcoreCompleted() { return HardcoreList->length(); }
std::int32_t Achieve::maxNormalCompleted() { return NormalList->length(); }
std::int32_t Achieve::maxHardcoreZoneCompleted(const std::string& z) {
    Ref<Array> list = zone(z);
    return list ? list->length() : 0;
}

// Once the sum is full, each later call sets the achievement again; nothing here remembers that it
// was set.
bool Achieve::isHardcoreFullStars() {
    if (calcHardcoreStars() != maxHardcoreStars()) return false;
    SetAchieve("ACH_HARDCORE_STARS");
    return true;
}

bool Achieve::isNormalFullStars() {
    if (calcNormalStars() != maxNormalStars()) return false;
    SetAchieve("ACH_NORMAL_STARS");
    return true;
}

// The name is built from the zone key: nine stars in ACH_HZONE_2 set ACH_HZONE_2_STARS.
bool Achieve::isHardcoreZoneFullStars(const std::string& z) {
    if (calcHardcoreZoneStars(z) != maxHardcoreZoneStars(z)) return false;
    SetAchieve(z + "_STARS");
    return true;
}

std::int32_t Achieve::calcNormalCompleted() {
    std::int32_t n = achieveSumOver(NormalList, [this](std::int32_t id) { return getCompleted(id) ? 1 : 0; });
    QTRACE("calcNormalCompleted = " + achieveNum(n));
    return n;
}

std::int32_t Achieve::calcHardcoreCompleted() {
    std::int32_t n = achieveSumOver(HardcoreList, [this](std::int32_t id) { return getCompleted(id) ? 1 : 0; });
    QTRACE("calcHardcoreCompleted = " + achieveNum(n));
    return n;
}

std::int32_t Achieve::calcHardcoreZoneCompleted(const std::string& z) {
    return achieveSumOver(zone(z), [this](std::int32_t id) { return getCompleted(id) ? 1 : 0; });
}

bool Achieve::isHardcoreFullCompleted() {
    if (calcHardcoreCompleted() != maxHardcoreCompleted()) return false;
    SetAchieve("ACH_HARDCORE_COMPLETE");
    return true;
}

bool Achieve::isNormalFullCompleted() {
    if (calcNormalCompleted() != maxNormalCompleted()) return false;
    SetAchieve("ACH_NORMAL_COMPLETE");
    return true;
}

// Works like the star check, with one point a level: ACH_HZONE_5 needs all 5 of its levels
// completed.
bool Achieve::isHardcoreZoneFullCompleted(const std::string& z) {
    if (calcHardcoreZoneCompleted(z) != maxHardcoreZoneCompleted(z)) return false;
    SetAchieve(z + "_COMPLETE");
    return true;
}

std::int32_t Achieve::calcNormalHands() {
    std::int32_t n = achieveSumOver(NormalList, [this](std::int32_t id) { return getHands(id) ? 1 : 0; });
    QTRACE("calcNormalHands = " + achieveNum(n));
    return n;
}

std::int32_t Achieve::calcHardcoreHands() {
    std::int32_t n = achieveSumOver(HardcoreList, [this](std::int32_t id) { return getHands(id) ? 1 : 0; });
    QTRACE("calcHardcoreHands = " + achieveNum(n));
    return n;
}

// The first two steps need the exact count, 1 or 10, while the last accepts 20 and above. Counts
// such as 2 or 15 set nothing and return false.
bool Achieve::isNormalHands() {
    std::int32_t n = calcNormalHands();
    QTRACE("isNormalHands =  " + achieveNum(n));
    if (n == 1) SetAchieve("ACH_NORMAL_GRAVITY_ONLY_1");
    else if (n == 10) SetAchieve("ACH_NORMAL_GRAVITY_ONLY_10");
    else if (n >= 20) SetAchieve("ACH_NORMAL_GRAVITY_ONLY_20");
    else return false;
    return true;
}

bool Achieve::isHardcoreHands() {
    std::int32_t n = calcHardcoreHands();
    QTRACE("isHardcoreHands =  " + achieveNum(n));
    if (n == 1) SetAchieve("ACH_HARDCORE_GRAVITY_ONLY_1");
    else if (n == 5) SetAchieve("ACH_HARDCORE_GRAVITY_ONLY_5");
    else if (n == 10) SetAchieve("ACH_HARDCORE_GRAVITY_ONLY_10");
    else return false;
    return true;
}

void Achieve::SetAchieve(const std::string& name) { Steam::getInstance()->Achieve(name); }

void Achieve::saveCounters() {
    if (const Progress& p = Progress::link(); p.saveParams) p.saveParams();
}

// The counter moves by one a call, so comparing for equality catches each threshold as it is
// reached.
void Achieve::AddRavenCount() {
    // The table first: its creation reads the stored counters.
    if (const Progress& p = Progress::link(); p.open) p.open();
    countUp(ravensCount);
    if (ravensCount == 1) {
        QTRACE("1 raven acchive");
        SetAchieve("ACH_RAVEN_1");
    } else if (ravensCount == 250) {
        SetAchieve("ACH_RAVEN_250");
    } else if (ravensCount == 1000) {
        SetAchieve("ACH_RAVEN_1000");
    }
    saveCounters();
}

// Progress is opened before counting, as for the ravens: values loaded afterwards could replace
// the new count.
void Achieve::AddDeathCount() {
    if (const Progress& p = Progress::link(); p.open) p.open();
    countUp(deathCount);
    if (deathCount == 1) SetAchieve("ACH_FIRST_BLOOD");
    if (deathCount == 10) SetAchieve("ACH_DEATH_10");
    if (deathCount == 100) SetAchieve("ACH_DEATH_100");
    if (deathCount == 1000) SetAchieve("ACH_DEATH_1K");
    if (deathCount == 10000) SetAchieve("ACH_DEATH_10K");
    saveCounters();
}

// A threshold counts when this run crosses it: 8 to 11 sets ACH_STARS_10, 11 to 13 sets nothing.
// The chain stops at the first match, so one call sets at most one name.
bool Achieve::OnStarsIncreased(std::int32_t prev, std::int32_t now) {
    if (prev < 10 && now >= 10) SetAchieve("ACH_STARS_10");
    else if (prev < 50 && now >= 50) SetAchieve("ACH_STARS_50");
    else if (prev < 100 && now >= 100) SetAchieve("ACH_STARS_100");
    else return false;
    return true;
}

// Empty because the counters travel with the settings record, written through saveCounters.
void Achieve::load() {}
void Achieve::save() {}

}  // namespace scripts
