#pragma once
// The game as a whole, read from assets/data/game.xml: name and sizes, default
// scene, tile collision shapes, atlases, autotile formats, actor groups and the
// collision-group matrix, default game attributes; and the scene list from
// assets/data/scenes.xml. One instance for the run, made on first use.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/data/XmlTypes.h"
#include "engine/data/Atlas.h"
#include "engine/data/AutotileFormat.h"
#include "engine/data/GroupDef.h"
#include "platform/geom/Point.h"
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

    // Builds from the root element of game.xml. Raises xml::XmlError when a
    // required attribute or element is missing.
    explicit GameModel(xml::Node root);
    GameModel();
    ~GameModel() override;

    // The single game model; built on the first call from assets/data/game.xml.
    // Raises xml::XmlError when the file is missing or unreadable; `instance`
    // then stays unset and a later call tries again.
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

    // Reads assets/data/scenes.xml into `scenes`.
    virtual void loadScenes();
    virtual std::map<std::int32_t, runtime::Ref<Scene>> readScenes(xml::Node root);
    // The scene of that id, or null.
    runtime::Ref<Scene> scene(std::int32_t id) const;
    virtual std::map<std::int32_t, std::vector<b2PolygonShape>> readShapes(const std::vector<xml::Node>& list);
    virtual std::map<std::int32_t, runtime::Ref<Atlas>> readAtlases(const std::vector<xml::Node>& list);
    virtual std::map<std::int32_t, runtime::Ref<AutotileFormat>> readAutotileFormats(const std::vector<xml::Node>& list);
    virtual runtime::Ref<platform::Point> readPoint(std::string_view text);
    virtual std::vector<runtime::Ref<GroupDef>> readGroups(const std::vector<xml::Node>& list);
    virtual std::vector<runtime::Ref<CollisionGroupDef>> readCollisionGroups(const std::vector<xml::Node>& list);

    static runtime::Ref<runtime::Map> readGameAttributes(const std::vector<xml::Node>& list);

    // Splits an outline into pieces Box2D accepts: convex, 3 to 8 vertices, not
    // degenerate. Nothing for an outline with no area. Points in physics units.
    static std::vector<b2PolygonShape> makePolygonPieces(const std::vector<b2Vec2>& outline);

    // Whether groups a and b collide by the matrix.
    static bool collides(std::int32_t a, std::int32_t b);

    // The parsed root of a data file, or an XmlError naming the file.
    static std::unique_ptr<xml::Document> loadDocument(std::string_view path);

private:
    void buildCollisionMatrix();
};

}  // namespace quarvel
