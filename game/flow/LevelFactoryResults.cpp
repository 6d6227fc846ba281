// LevelFactory: merging a finished run, the score and star sums, the unlock
// rule, and the bookkeeping of the level being played.
#include <algorithm>
#include <cmath>

#include "engine/script/Script.h"
#include "game/services/BackMusic.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Achieve.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace scripts {

using runtime::Dynamic;
using runtime::Ref;

namespace {

void setFlowAttribute(const std::string& name, const Dynamic& value) { quarvel::Script::setGameAttribute(name, value); }

double flowAttributeNumber(const std::string& name) {
    Dynamic v = quarvel::Script::getGameAttribute(name);
    // A missing or non-numeric attribute counts as 0.
    return v.isNumber() ? v.toFloat() : 0;
}

std::string flowNumberText(double v) { return runtime::numberToString(v); }

}  // namespace

bool LevelFactory::counts(const std::string& key, const std::string& filter) {
    // An empty filter takes in each level; otherwise the level's back scene must equal it exactly.
    // With the table made by init that scene is "MainIos" for all levels, so any other text
    // matches none.
    if (filter.empty()) return true;
    Dynamic back = getBackScene(key);
    return back.isString() && back.stringValue() == filter;
}

// Merges one run into the level's record so that it can only improve: a lower time, more stars,
// and flags that go from false to true. Returns true whether or not anything changed.
bool LevelFactory::levelComplete(const std::string& name, double time, double stars, bool withoutHands) {
    QTRACE("levelComplete");
    Ref<LevelParams> p = getParams(name);
    lastWithoutHands = withoutHands;
    // Has to be read before completed is set below; endLevel passes it on to tell a first
    // completion from a repeat.
    lastWasCompleted = p->completed;
    bool changed = false;
    // A time outside 0..120 (or not a number) is no result.
    if (std::isfinite(time) && time >= 0 && time <= LevelParams::kDefaultTime && p->tm > time) {
        p->tm = time;
        changed = true;
    }
    // At most the level's three stars.
    std::int32_t runStars = std::clamp(runtime::truncate(stars), 0, 3);
    if (p->stars < runStars) {
        p->stars = runStars;
        changed = true;
        // Reached only when the stars rise to 3, so repeating a three-star run does not set the
        // attribute again.
        if (runStars == 3) setFlowAttribute("achive", Dynamic(name));
    }
    if (!p->completed) {
        p->completed = true;
        changed = true;
    }
    if (!p->withoutHands && withoutHands) {
        p->withoutHands = true;
        changed = true;
    }
    // A run that improves nothing writes no record.
    if (changed) {
        QTRACE("is changed");
        saveLevels();
    }
    return true;
}

// Sums points and times over the matching levels and publishes them as game attributes instead of
// returning them. A completed level with 3 stars and a time of 45.5 gives 100 + 600 + (120 - 45.5)
// * 10 = 1445 points.
void LevelFactory::calcScore(const std::string& filter) {
    QTRACE("calc score");
    double score = 0;
    double timeSum = 0;
    for (const auto& [key, value] : levelParamsMap->entries) {
        if (!counts(key, filter)) continue;
        Ref<LevelParams> p = value.as<LevelParams>();
        if (!p) continue;
        if (p->completed) score += 100;
        switch (p->stars) {
            case 1: score += 100; break;
            case 2: score += 300; break;
            case 3: score += 600; break;
            default: break;
        }
        if (p->tm < LevelParams::kDefaultTime) score += (LevelParams::kDefaultTime - p->tm) * 10;
        // Added for unfinished levels too: one whose time is still 120 brings no time points but
        // adds 120 to the sum.
        timeSum += p->tm;
    }
    QTRACE("Score = " + flowNumberText(score));
    QTRACE("TimeScore = " + flowNumberText(timeSum));
    setFlowAttribute("CurrentScore", Dynamic(score));
    setFlowAttribute("TimeScore", Dynamic(timeSum));
}

double LevelFactory::getStars(const std::string& filter) {
    double sum = 0;
    for (const auto& [key, value] : levelParamsMap->entries) {
        if (!counts(key, filter)) continue;
        if (Ref<LevelParams> p = value.as<LevelParams>()) sum += p->stars;
    }
    return sum;
}

bool LevelFactory::isUnlock(const std::string& filter, const std::string& list, const Dynamic& minStars) {
    // Written as a negated >= so that a minimum that is not a number also keeps the level locked.
    if (!minStars.isNumber() || !(getStars(filter) >= minStars.toFloat())) return false;
    if (list.empty()) return true;
    bool result = true;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = list.find(',', start);
        std::string token = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The list "0,2" gives the tokens "0" and "2". A token that does not parse counts as id 0.
        std::int32_t id = runtime::parseInt(token).value_or(0);
        std::string level = getNameByID(id);
        // Only a known level that is not completed blocks; an id without a record is passed over.
        if (Ref<LevelParams> p = levelParamsMap->get(level).as<LevelParams>(); p && !p->completed) result = false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return result;
}

void LevelFactory::startLevel(const std::string& name) {
    Dynamic back = getBackScene(name);
    std::string filter = back.isNull() ? std::string() : back.toString();
    currentLevelName = name;
    currentLevelNumber = getID(name);
    // Publishes the two attributes read just below, so it must run first. These sums are the
    // baseline that endLevel subtracts.
    calcScore(filter);
    prevPoints = flowAttributeNumber("CurrentScore");
    prevTime = flowAttributeNumber("TimeScore");
    prevStars = getStars(filter);
    QTRACE("score =" + flowNumberText(prevPoints));
    QTRACE("time =" + flowNumberText(prevTime));
    QTRACE("stars =" + flowNumberText(prevStars));
    BackMusic::getInstance()->onStartLevel(getID(name));
}

// Repeats the sums of startLevel with the same filter and keeps the differences. It expects
// startLevel before the run and levelComplete after it, since the deltas need the baseline and the
// achievements need the two last flags.
void LevelFactory::endLevel(const std::string& name) {
    Dynamic back = getBackScene(name);
    std::string filter = back.isNull() ? std::string() : back.toString();
    calcScore(filter);
    double score = flowAttributeNumber("CurrentScore");
    double timeSum = flowAttributeNumber("TimeScore");
    double stars = getStars(filter);
    deltaPoints = score - prevPoints;
    // The order is reversed because less time is better: a sum falling from 6000 to 5925.5 gives
    // +74.5.
    deltaTime = prevTime - timeSum;
    deltaStars = stars - prevStars;
    // Both star arguments are sums over the filtered levels, not the stars of this level alone.
    Achieve::getInstance()->OnCompleteLevelAchieve(getID(name), 0, runtime::truncate(stars),
                                                   runtime::truncate(prevStars), lastWasCompleted, lastWithoutHands);
    QTRACE("delta score =" + flowNumberText(deltaPoints));
    QTRACE("delta time =" + flowNumberText(deltaTime));
    QTRACE("delta stars =" + flowNumberText(deltaStars));
}

}  // namespace scripts
