#pragma once
// The resource database: reads game.xml, resources.xml, scenes.xml and
// behaviors.xml once, lets the game's asset class register images and scenes,
// builds every resource through the readers and the behaviour definitions, and
// answers lookups by id, name and kind for the whole run. Graphics are loaded
// and unloaded per atlas.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Xml.h"
#include "engine/data/Resource.h"
#include "engine/data/ResourceStore.h"
#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"
#include "runtime/IntMap.h"
#include "runtime/Object.h"

namespace platform {
class BitmapData;
}

namespace quarvel {

class AbstractReader;
class ActorType;
class AssetLoader;
class Behavior;

class Data : public runtime::Object, public ResourceStore {
    RUNTIME_CLASS()
public:
    static runtime::Ref<Data> instance;
    // The game's asset class instance (an AssetLoader), null when none is registered.
    static runtime::Ref<runtime::Object> theLoader;

    // The single database; built and loaded on the first call. Raises a
    // ScriptError when game.xml is missing or empty (`instance` stays unset) and
    // passes on the readers' errors (`instance` stays set, partly loaded).
    static Data* get();
    // Forgets the database and the asset class (tests; the game never does this).
    static void reset();

    // The construction check: game.xml must have some text.
    Data();

    // Different for every database made, and new each time its resources are read.
    std::uint64_t generation = 0;
    runtime::Ref<runtime::Object> loader;
    runtime::Dynamic preloader;
    std::vector<runtime::Ref<AbstractReader>> readers;
    // Root elements of the data files; null once released.
    xml::Node gameXML;
    xml::Node resourceListXML;
    xml::Node sceneListXML;
    xml::Node behaviorListXML;
    runtime::Ref<runtime::IntMap> scenesXML;
    // Every element of resources.xml by id; null for a kind no reader accepts.
    std::map<std::int32_t, runtime::Ref<Resource>> resources;
    // By name; sprites under "Sprite_" + name.
    std::map<std::string, runtime::Ref<Resource>> resourceMap;
    // Image cache: key -> BitmapData (or null after a failed load).
    runtime::Ref<runtime::Map> resourceAssets;
    std::map<std::int32_t, runtime::Ref<Behavior>> behaviors;

    virtual void updatePreloader(std::int32_t percent);
    virtual void loadAll();
    virtual void loadReaders();
    virtual void loadBehaviors();
    virtual void loadResources();
    virtual void readResourceXML(xml::Node list);
    virtual runtime::Ref<Resource> readResource(std::int32_t ID, std::int32_t atlasID, const std::string& type,
                                                const std::string& name, xml::Node xml);
    // Every resource of the class or of a subclass of it.
    virtual std::vector<runtime::Ref<Resource>> getResourcesOfType(const runtime::ClassInfo& type);
    virtual std::vector<runtime::Ref<ActorType>> getAllActorTypes();
    // The cached image under the key, loaded from the asset path on a miss.
    runtime::Ref<platform::BitmapData> getGraphicAsset(const std::string& key, const std::string& filename) override;
    virtual void loadAtlas(std::int32_t atlasID);
    virtual void unloadAtlas(std::int32_t atlasID);

    // The resource of that id, or null.
    runtime::Ref<Resource> resource(std::int32_t id) const override;
    // The resource of that id when it is a T; null when absent or of another kind.
    template <class T>
    runtime::Ref<T> resourceAs(std::int32_t id) const {
        return runtime::cast<T>(resource(id));
    }
    // The resource of that name (sprites: "Sprite_" + name), or null.
    runtime::Ref<Resource> resourceNamed(std::string_view name) const;
    // Drops an image from the cache.
    void removeGraphicAsset(std::string_view key) override;
    // The asset class as an AssetLoader, or null.
    AssetLoader* assetLoader() const;

    // Let go of the parsed game.xml and scenes.xml (the game model does, once read).
    void releaseGameXML();
    void releaseSceneList();

private:
    std::unique_ptr<xml::Document> gameDoc_;
    std::unique_ptr<xml::Document> resourceDoc_;
    std::unique_ptr<xml::Document> sceneDoc_;
    std::unique_ptr<xml::Document> behaviorDoc_;

    // Reads, parses and keeps one data file; its root element.
    xml::Node readDataFile(std::string_view path, std::unique_ptr<xml::Document>& doc);
    void installHooks();
};

}  // namespace quarvel
