#pragma once
// Reads the game model (engine/data/GameModel.h) from the root element of
// game.xml, and its scene list from scenes.xml; answers the game model's
// reading members by name (GameModel.readShapes, ...) once installed.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include <box2d/box2d.h>

#include "engine/data/GameModel.h"
#include "engine/io/Xml.h"
#include "platform/geom/Point.h"
#include "runtime/Dynamic.h"

namespace quarvel {

class GameModelReader {
public:
    // A model built from the root element of game.xml; publishes its collision
    // matrix. Raises xml::XmlError when a required attribute or element is missing.
    static runtime::Ref<GameModel> read(xml::Node root);
    // Reads the game model of the run into GameModel::instance: from the
    // database's parsed game.xml when it holds one (released once read), else
    // from assets/data/game.xml. Raises xml::XmlError when the file is missing
    // or unreadable, leaving the instance unset.
    static void readInstance();

    // Reads the scene list (the database's, released once read; else
    // assets/data/scenes.xml) into the model's scenes.
    static void loadScenes(GameModel& model);
    static std::map<std::int32_t, runtime::Ref<Scene>> readScenes(xml::Node root);
    static std::map<std::int32_t, std::vector<b2PolygonShape>> readShapes(const std::vector<xml::Node>& list);
    static std::map<std::int32_t, runtime::Ref<Atlas>> readAtlases(const std::vector<xml::Node>& list);
    static std::map<std::int32_t, runtime::Ref<AutotileFormat>> readAutotileFormats(const std::vector<xml::Node>& list);
    static runtime::Ref<platform::Point> readPoint(std::string_view text);
    static std::vector<runtime::Ref<GroupDef>> readGroups(const std::vector<xml::Node>& list);
    static std::vector<runtime::Ref<CollisionGroupDef>> readCollisionGroups(const std::vector<xml::Node>& list);
    static runtime::Ref<runtime::Map> readGameAttributes(const std::vector<xml::Node>& list);

    // The parsed root of a data file, or an XmlError naming the file.
    static std::unique_ptr<xml::Document> loadDocument(std::string_view path);

    // Makes this the game model's reader (GameModel::reading).
    static void install();
    // The reading member of that name, called by name.
    static runtime::Dynamic byName(GameModel* model, std::string_view member, runtime::Args args);
};

}  // namespace quarvel
