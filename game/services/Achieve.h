#pragma once
// The game's achievements: which the player has earned from finished runs,
// deaths, scared ravens and star totals, set through the store service. Holds
// the partition of the levels into normal and hardcore ones and five hardcore
// zones, and the two counters (stored by the settings record, saved whenever
// one changes).

#include <cstdint>
#include <string>

#include "game/support/RunSingleton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace scripts {

class Achieve : public runtime::Object, public RunSingleton<Achieve> {
    RUNTIME_CLASS()
public:
    Achieve();
    ~Achieve() override;

    std::int32_t ravensCount = 0;
    std::int32_t deathCount = 0;
    runtime::Ref<runtime::Map> HardCoreZonesMap;  // zone name -> level ids
    runtime::Ref<runtime::Array> NormalList;
    runtime::Ref<runtime::Array> HardcoreList;


    void OnCompleteLevelAchieve(std::int32_t levelId, std::int32_t ignored, std::int32_t stars, std::int32_t prevStars,
                                bool wasCompleted, bool withoutHands);
    bool isNormal(std::int32_t levelId);
    bool isHardcore(std::int32_t levelId);
    std::string getHardcoreZone(std::int32_t levelId);
    std::int32_t getStars(std::int32_t id);
    bool getCompleted(std::int32_t id);
    bool getHands(std::int32_t id);
    std::int32_t calcNormalStars();
    std::int32_t calcHardcoreStars();
    std::int32_t calcHardcoreZoneStars(const std::string& zone);
    std::int32_t maxHardcoreStars();
    std::int32_t maxNormalStars();
    std::int32_t maxHardcoreZoneStars(const std::string& zone);
    std::int32_t maxHardcoreCompleted();
    std::int32_t maxNormalCompleted();
    std::int32_t maxHardcoreZoneCompleted(const std::string& zone);
    bool isHardcoreFullStars();
    bool isNormalFullStars();
    bool isHardcoreZoneFullStars(const std::string& zone);
    std::int32_t calcNormalCompleted();
    std::int32_t calcHardcoreCompleted();
    std::int32_t calcHardcoreZoneCompleted(const std::string& zone);
    bool isHardcoreFullCompleted();
    bool isNormalFullCompleted();
    bool isHardcoreZoneFullCompleted(const std::string& zone);
    std::int32_t calcNormalHands();
    std::int32_t calcHardcoreHands();
    bool isNormalHands();
    bool isHardcoreHands();
    void SetAchieve(const std::string& name);
    void InitLists();
    // The lists are made when the run first asks for the achievements.
    void init() { InitLists(); }
    void AddRavenCount();
    void AddDeathCount();
    bool OnStarsIncreased(std::int32_t prevStars, std::int32_t stars);
    void load();
    void save();

private:
    runtime::Ref<runtime::Array> zone(const std::string& name);
    // Saves the settings record, which holds the counters.
    void saveCounters();
};

}  // namespace scripts
