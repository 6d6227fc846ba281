#pragma once
// The level table and the player's progress: the fifty levels by scene name and
// id, one LevelParams per level, the sound settings, the hub's load points, the
// bookkeeping of the level being played and the prefix of the stored records.
// One object for the whole run, reached through getFactory().
//
// Stored records (each name followed by the prefix): "datax" (the progress and
// its checksum), "params" (sound settings and the achievements' counters) and
// "loadPoints" (the hub's load point with the checksum it belongs to).

#include <cstdint>
#include <string>

#include "game/flow/LevelParams.h"
#include "game/services/Progress.h"
#include "game/support/RunSingleton.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace quarvel {
class Actor;
}

namespace scripts {

class LevelFactory : public runtime::Object, public RunSingleton<LevelFactory> {
    RUNTIME_CLASS()
public:
    static constexpr std::int32_t kLevelCount = 50;
    static constexpr const char* kDefaultPrefix = Progress::kDefaultPrefix;
    static constexpr const char* kHubScene = "MainIos";

    LevelFactory();
    ~LevelFactory() override;

    runtime::Ref<runtime::Map> levelMap;        // scene name -> [id text, back scene]
    runtime::Ref<runtime::Map> loadPointsMap;   // scene name -> [x, y]
    runtime::Ref<runtime::Map> levelParamsMap;  // scene name -> LevelParams
    std::int32_t currentLevelNumber = -1;
    std::string currentLevelName;
    double prevPoints = 0;
    double prevTime = 0;
    double prevStars = 0;
    double deltaPoints = 0;
    double deltaTime = 0;
    double deltaStars = 0;
    bool musicOff = false;
    bool soundOff = false;
    std::int32_t musicVolume = 25;
    std::int32_t soundVolume = 75;
    bool lastWithoutHands = false;
    bool lastWasCompleted = false;
    std::string userPrefix = kDefaultPrefix;
    runtime::Ref<quarvel::Actor> playerActor;

    // The table of the run ("factory" by name), made on first use.
    static runtime::Ref<LevelFactory> getFactory() { return getInstance(); }
    // Creates the table with this prefix unless it exists already.
    static runtime::Ref<LevelFactory> getFactoryPrefix(const std::string& prefix);

    // Links the table to the services' view of the progress (Progress).
    static void linkProgress();

    // The scene names of the table, by id.
    static const char* levelName(std::int32_t id);

    // ---- table and queries
    void setUserPrefix(const std::string& prefix);
    void init();
    void setPlayer(const runtime::Ref<quarvel::Actor>& actor);
    void initLevelParams();

    // ---- stored records
    std::string md();

    std::int32_t getID(const std::string& name);
    runtime::Dynamic getBackScene(const std::string& name);
    std::string getNameByID(std::int32_t id);

    void saveLoadPoint(const std::string& name, double x, double y);
    bool hasLoadPoint(const std::string& name);
    double getLoadPointX(const std::string& name);
    double getLoadPointY(const std::string& name);
    void saveLevels();
    void loadLevels();
    void saveParams();
    void loadParams();
    // Sets the sound channels from the settings: effects (0 to 30) at
    // soundVolume, music (31) at musicVolume, silent where switched off.
    void applySoundSettings();
    void savePoints(const std::string& checksum);
    void loadPoints(const std::string& checksum);

    runtime::Ref<LevelParams> getParamsByID(std::int32_t id);
    std::int32_t getStarsByID(std::int32_t id);
    bool getCompletedByID(std::int32_t id);
    bool getHandsByID(std::int32_t id);
    runtime::Ref<LevelParams> getParams(const std::string& name);

    // ---- results, scoring, unlocking
    bool levelComplete(const std::string& name, double time, double stars, bool withoutHands);
    void calcScore(const std::string& filter);
    double getStars(const std::string& filter);
    bool isUnlock(const std::string& filter, const std::string& list, const runtime::Dynamic& minStars);
    void startLevel(const std::string& name);
    void endLevel(const std::string& name);
    void clearLevelData();

private:
    bool counts(const std::string& key, const std::string& filter);
};

}  // namespace scripts
