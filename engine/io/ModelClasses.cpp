// Registry tables of the game-model records.

#include "engine/io/AbstractReader.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/BehaviorReader.h"
#include "engine/io/FontReader.h"
#include "engine/io/GameModelReader.h"
#include "engine/io/SceneReader.h"
#include "engine/io/SoundReader.h"
#include "engine/io/SpriteReader.h"
#include "engine/io/TilesetReader.h"
#include "engine/data/Atlas.h"
#include "engine/io/Data.h"
#include "engine/data/GameModel.h"
#include "engine/data/GroupDef.h"
#include "engine/io/ModelClasses.h"
#include "engine/io/XmlElement.h"
#include "engine/data/Resource.h"
#include "engine/data/ActorType.h"
#include "engine/world/AngleHolder.h"
#include "engine/data/Animation.h"
#include "engine/world/Group.h"
#include "engine/data/Sprite.h"
#include "engine/data/background/ColorBackground.h"
#include "engine/data/background/GradientBackground.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "engine/data/AutotileFormat.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntList.h"

namespace quarvel {

using runtime::intList;

using runtime::ClassBuilder;
using runtime::define;
using runtime::Dynamic;
using runtime::make;
using runtime::Object;
using runtime::Ref;

// The info is a function-local static: the first call defines the class, and later calls return
// the same reference. Object::staticClass() is evaluated as an argument of define, so the parent
// is obtained before this class is defined. The other records below follow the same pattern.
const runtime::ClassInfo& Resource::staticClass() {
    static const runtime::ClassInfo& info =
        define<Resource>("com.quarvel.models.Resource", &Object::staticClass(), [](ClassBuilder<Resource>& b) {
            // The braces hold one Dynamic for each constructor parameter, in the same order and of
            // a matching kind: number, text, number. Both lists have to change together.
            b.constructor<std::int32_t, std::string, std::int32_t>({Dynamic(0), Dynamic(""), Dynamic(0)})
                .field("ID", &Resource::ID)
                .field("atlasID", &Resource::atlasID)
                .field("name", &Resource::name)
                .field("sID", &Resource::sID)
                .method("isAtlasActive", &Resource::isAtlasActive)
                .method("loadGraphics", &Resource::loadGraphics)
                .method("unloadGraphics", &Resource::unloadGraphics)
                .method("toString", 0, [](Resource& r, runtime::Args) { return Dynamic(r.toString()); });
        });
    return info;
}

// Uses a factory where the other records name their constructor types, because the member ids
// arrive as a script array and have to be copied into a std::vector one by one. For the same
// reason members is a computed field that goes through intList, while the other four fields are
// plain member pointers.
const runtime::ClassInfo& Atlas::staticClass() {
    static const runtime::ClassInfo& info =
        define<Atlas>("com.quarvel.models.Atlas", &Object::staticClass(), [](ClassBuilder<Atlas>& b) {
            // The arguments come in the order readAtlases uses: id, name, allScenes, members.
            b.factory([](runtime::Args args) -> Ref<Object> {
                 std::vector<std::int32_t> members;
                 const Dynamic& list = runtime::arg(args, 3);
                 // Anything but an array leaves the member list empty instead of raising an error.
                 if (list.isArray())
                     for (const Dynamic& d : runtime::cast<runtime::Array>(list.objectValue())->items)
                         members.push_back(d.toInt());
                 // A null name becomes an empty string, since the constructor takes text and
                 // toString would otherwise be called on null.
                 const Dynamic& name = runtime::arg(args, 1);
                 return make<Atlas>(runtime::arg(args, 0).toInt(), name.isNull() ? std::string() : name.toString(),
                                    runtime::arg(args, 2).toBool(), std::move(members));
             })
                .field("ID", &Atlas::ID)
                .field("name", &Atlas::name)
                .field("allScenes", &Atlas::allScenes)
                .field("active", &Atlas::active)
                .computedField("members", [](Atlas& a) { return intList(a.members); });
        });
    return info;
}

const runtime::ClassInfo& GroupDef::staticClass() {
    static const runtime::ClassInfo& info =
        define<GroupDef>("com.quarvel.models.GroupDef", &Object::staticClass(), [](ClassBuilder<GroupDef>& b) {
            // Takes id and name in the order in which GameModelReader makes its groups.
            b.constructor<std::int32_t, std::string>({Dynamic(0), Dynamic("")})
                .field("ID", &GroupDef::ID)
                .field("name", &GroupDef::name);
        });
    return info;
}

const runtime::ClassInfo& CollisionGroupDef::staticClass() {
    static const runtime::ClassInfo& info = define<CollisionGroupDef>(
        "com.quarvel.models.CollisionGroupDef", &Object::staticClass(), [](ClassBuilder<CollisionGroupDef>& b) {
            // Takes the two group ids in the order readCollisionGroups passes them, g1 before g2.
            b.constructor<std::int32_t, std::int32_t>({Dynamic(0), Dynamic(0)})
                .field("group1", &CollisionGroupDef::group1)
                .field("group2", &CollisionGroupDef::group2);
        });
    return info;
}

// The background interface: a name without instances of its own.
const runtime::ClassInfo& backgroundInterface() {
    // There is no C++ type behind this name, so it is defined through defineClass with an empty
    // body instead of define with a template argument.
    static const runtime::ClassInfo& info =
        runtime::defineClass("com.quarvel.models.Background", &Object::staticClass(), [](runtime::ClassInfo&) {});
    return info;
}

// The calls are made for their side effect and the returned references are dropped. A class
// defined by the pattern above comes into being only when its staticClass is first called, so a
// new record needs a line here to exist before some other code happens to ask for it. Repeated
// calls find the statics already set.
void registerModelDataClasses() {
    backgroundInterface();
    XmlElement::staticClass();
    // The order among the four records defined in this file is free, as each one obtains its
    // parent class itself.
    Resource::staticClass();
    Atlas::staticClass();
    GroupDef::staticClass();
    CollisionGroupDef::staticClass();
    Autotile::staticClass();
    Corners::staticClass();
    AutotileFormat::staticClass();
    GameModel::staticClass();
    Data::staticClass();
    Tileset::staticClass();
    Tile::staticClass();
    ColorBackground::staticClass();
    GradientBackground::staticClass();
    ImageBackground::staticClass();
    ScrollingBackground::staticClass();
    Sprite::staticClass();
    Animation::staticClass();
    AnimationShape::staticClass();
    ActorType::staticClass();
    Group::staticClass();
    AngleHolder::staticClass();
    AbstractReader::staticClass();
    BehaviorReader::staticClass();
    TilesetReader::staticClass();
    BackgroundReader::staticClass();
    SpriteReader::staticClass();
    ActorTypeReader::staticClass();
    SoundReader::staticClass();
    FontReader::staticClass();
    // The descriptions read through their readers from here on.
    GameModelReader::install();
    SceneReader::install();
}

}  // namespace quarvel
