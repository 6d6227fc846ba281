#pragma once
// The game as a whole, as assets/data/game.xml describes it: name and sizes,
// default scene, tile collision shapes, atlases, autotile formats, actor groups
// and the collision-group matrix, default game attributes; and the scene list
// of assets/data/scenes.xml. One instance for the run, read on first use by its
// reader (engine/io/GameModelReader.h).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/data/Atlas.h"
#include "engine/data/AutotileFormat.h"
#include "engine/data/GroupDef.h"
#include "runtime/Dynamic.h"
#include "runtime/ClassInfo.h"
#include "runtime/Object.h"

namespace quarvel {

class Scene;

class GameModel : public runtime::Object {
    RUNTIME_CLASS()
public:
    static std::int32_t INHERIT_ID;
    static std::int32_t REGION_ID;
    static std::int32_t PLAYER_ID;
    static std::int32_t TERRAIN_ID;
    static std::int32_t DOODAD_ID;
    static std::int32_t ACTOR_ID;

    // Group ids above this get no row in the collision matrix.
    static constexpr std::int32_t MAX_GROUP_ID = 4095;
    // Indexes of "list" game attributes above this are skipped.
    static constexpr std::int32_t MAX_LIST_INDEX = 65535;
    // Box2D's polygon vertex limit.
    static constexpr std::int32_t MAX_POLYGON_VERTICES = b2_maxPolygonVertices;

    static runtime::Ref<GameModel> instance;
    // The collision-group matrix (also published to CollisionGroups::current()).
    static std::vector<std::vector<bool>> collisionMap;

    // What the game model asks of its reader, which installs these with the
    // data classes' registration. Until then get() raises a ScriptError when
    // there is no instance, and so does a reading member called by name.
    struct Reading {
        // Reads the game model of the run into `instance`.
        void (*readInstance)() = nullptr;
        // The reading member of that name called by name: the factory ("new"),
        // loadScenes and the readers; `model` is null for the factory and the
        // static readGameAttributes.
        runtime::Dynamic (*byName)(GameModel* model, std::string_view member, runtime::Args args) = nullptr;
    };
    static Reading reading;

    // Empty; the reader fills a model from game.xml.
    GameModel();
    ~GameModel() override;

    // The single game model; read on the first call (from the database's
    // game.xml, else assets/data/game.xml). Raises xml::XmlError when the file
    // is missing or unreadable; `instance` then stays unset and a later call
    // tries again.
    static GameModel* get();
    // Drops the instance (tests, and a fresh start).
    static void reset();

    std::string name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t actualWidth = 0;
    std::int32_t actualHeight = 0;
    std::int32_t scale = 0;
    std::int32_t defaultSceneID = 0;

    std::vector<runtime::Ref<GroupDef>> groups;
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> groupsCollidesWith;
    std::vector<runtime::Ref<CollisionGroupDef>> collisionGroups;
    runtime::Ref<runtime::Map> gameAttributes;
    // Shape id to its convex pieces (at most 8 vertices each).
    std::map<std::int32_t, std::vector<b2PolygonShape>> shapes;
    std::map<std::int32_t, runtime::Ref<Atlas>> atlases;
    // The scenes of the scene list by id, each made with its id and name; a
    // scene reads its contents from its own files when it is loaded.
    std::map<std::int32_t, runtime::Ref<Scene>> scenes;
    std::map<std::int32_t, runtime::Ref<AutotileFormat>> autotileFormats;

    // The scene of that id, or null.
    runtime::Ref<Scene> scene(std::int32_t id) const;

    // Splits an outline into pieces Box2D accepts: convex, 3 to 8 vertices, not
    // degenerate. Nothing for an outline with no area. Points in physics units.
    static std::vector<b2PolygonShape> makePolygonPieces(const std::vector<b2Vec2>& outline);

    // Whether groups a and b collide by the matrix.
    static bool collides(std::int32_t a, std::int32_t b);

    // The collision matrix and each group's partners from the groups and the
    // collision pairs (with simple physics every group also meets the
    // regions), published to collisionMap and CollisionGroups::current().
    void buildCollisionMatrix();
};

}  // namespace quarvel
