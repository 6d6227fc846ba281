/*
 * Builds the game's resource database from four XML files under assets/data and answers lookups by
 * id, name, class and image key. get() makes the shared instance, installs the hooks through which
 * data classes and fonts reach it, creates the game's asset class and runs loadAll. That parses
 * the files, makes the readers, then fills behaviours, resources and scenes in that order.
 * Resources are kept by id, with a second index by name and a separate cache of images and font
 * texts. Nodes point into documents held beside them, so the two must be released together.
 */
#include "engine/io/Data.h"

#include <algorithm>

#include "engine/behavior/Behavior.h"
#include "engine/data/DataHooks.h"
#include "engine/io/AbstractReader.h"
#include "engine/io/BehaviorReader.h"
#include "engine/io/ResourceKinds.h"
#include "engine/io/XmlElement.h"
#include "engine/io/AssetLoader.h"
#include "engine/data/Font.h"
#include "engine/data/GameModel.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/run/GameSettings.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

namespace quarvel {

using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

Ref<Data> Data::instance;
Ref<runtime::Object> Data::theLoader;

// Null while no database exists, and it never creates one; get() below does create it and runs the
// whole load.
ResourceStore* ResourceStore::current() { return Data::instance.get(); }

ResourceStore& ResourceStore::get() { return *Data::get(); }

Data* Data::get() {
    if (instance) return instance.get();
    // The data classes answer by name from here on.
    registerModelDataClasses();
    Ref<Data> data = make<Data>();
    // Published before loading starts, so that a call to get() made during the load returns this
    // object instead of starting a second one. The hooks also answer from this point on. If the
    // constructor throws, nothing has been published and the next get() tries again.
    instance = data;
    data->installHooks();
    // The game's asset class is its settings class.
    const std::string& loaderClass = GameSettings::className();
    // Created by its registered name, so this code needs no link to the game's class. Without a
    // loader the load still goes on.
    Ref<runtime::Object> loader = runtime::ClassRegistry::create(loaderClass, {});
    if (!loader)
        QTRACE((loaderClass.empty() ? std::string("Data - no asset class is named")
                                    : "Data - no asset class is registered as " + loaderClass) +
               ": images load when first asked for and no scene names are registered");
    theLoader = loader;
    // Has to be set before loadAll, which asks this loader for the images and the scene names.
    data->loader = loader;
    data->loadAll();
    return instance.get();
}

void Data::reset() {
    // Only these two references are dropped: a database held elsewhere lives on, but get() will
    // make a new one. The hooks stay installed and answer with empty results or their fallbacks
    // until then.
    instance = {};
    theLoader = {};
}

namespace {

// A new number for each database made and each reading of its resources.
std::uint64_t newDatabaseGeneration() {
    static std::uint64_t last = 0;
    // Numbers start at 1 and are not reused while the program runs. A first database takes 1 in
    // its constructor, 2 in loadResources and 3 in readResourceXML, so a number remembered from
    // before a reload no longer matches.
    return ++last;
}

}  // namespace

Data::Data() : generation(newDatabaseGeneration()) {
    // Only the presence of the main file is tested here, so that a broken asset bundle fails
    // early; loadAll reads the file again and parses it.
    std::optional<std::string> text = platform::Assets::getText("assets/data/game.xml");
    if (!text || text->empty())
        throw runtime::ScriptError("Data - Could not load game. Check your logs for a possible cause (likely a bad MP3 file).");
}

// Null both when there is no loader and when the loader does not implement AssetLoader. Callers
// tell the two apart by testing loader itself, and reach the second sort through its methods by
// name.
AssetLoader* Data::assetLoader() const { return dynamic_cast<AssetLoader*>(loader.get()); }

void Data::installHooks() {
    // The hooks capture no database but look at the static instance on each call, so they follow a
    // reset or a replacement without being installed again.
    DataHooks::resourceOfKind = [](std::int32_t id, std::string_view kind) -> Dynamic {
        if (!instance) return {};
        Ref<Resource> r = instance->resource(id);
        if (!r) return {};
        // An attribute type names the resource kind it holds; an actor type's is "actortype".
        const ResourceKind* k = findResourceKind(kind == "actortype" ? std::string_view("actor") : kind);
        // An id alone is not enough: the resource's class must fit the kind asked for. The id of a
        // sprite requested as "actortype" gives an empty value, and so does an unknown kind.
        if (!k || !r->classInfo().isSubclassOf(k->resourceClass())) return {};
        return Dynamic(r);
    };
    DataHooks::behaviorDefinition = [](std::int32_t id) -> Ref<Behavior> {
        if (!instance) return {};
        auto it = instance->behaviors.find(id);
        return it == instance->behaviors.end() ? Ref<Behavior>() : it->second;
    };
    // Fonts read their description from the asset class's texts and their
    // image through the image cache.
    Font::resetSources();
    // The lookup in place at this moment is captured as the fallback before it is replaced. That
    // is why the reset comes first: otherwise a second database would wrap the first one's lookup
    // in its own.
    Font::sources.cachedText = [fallback = Font::sources.cachedText](const std::string& key) -> std::optional<std::string> {
        if (instance && instance->resourceAssets) {
            Dynamic v = instance->resourceAssets->get(key);
            if (v.isString()) return v.stringValue();
        }
        // Not registered by the asset class: the description file itself.
        return fallback ? fallback(key) : std::nullopt;
    };
    Font::sources.graphicAsset = [](const std::string& key, const std::string& path) -> Ref<BitmapData> {
        // Without a database the image is decoded straight from its file and is not cached.
        return instance ? instance->getGraphicAsset(key, path) : BitmapData::fromAsset(path);
    };
    Font::sources.removeGraphicAsset = [](const std::string& key) {
        if (instance) instance->removeGraphicAsset(key);
    };
}

xml::Node Data::readDataFile(std::string_view path, std::unique_ptr<xml::Document>& doc) {
    std::optional<std::string> text = platform::Assets::getText(path);
    if (!text) throw xml::XmlError("Data - " + std::string(path) + " could not be read");
    // The caller's pointer takes ownership before the check. The returned root is valid only as
    // long as that document lives, which is why each node member has a document member beside it.
    doc = xml::Document::parse(*text);
    if (!doc->ok()) throw xml::XmlError("Data - " + std::string(path) + " is not a valid XML document: " + doc->error());
    return doc->root();
}

void Data::updatePreloader(std::int32_t) {}

void Data::loadAll() {
    // All four files are parsed before anything is built, so a missing or malformed one raises its
    // error before readers, behaviours or resources are touched.
    gameXML = readDataFile("assets/data/game.xml", gameDoc_);
    resourceListXML = readDataFile("assets/data/resources.xml", resourceDoc_);
    sceneListXML = readDataFile("assets/data/scenes.xml", sceneDoc_);
    behaviorListXML = readDataFile("assets/data/behaviors.xml", behaviorDoc_);
    updatePreloader(5);
    // Readers must exist before loadResources, since readResource finds nothing to build an
    // element with when the list is empty.
    loadReaders();
    loadBehaviors();
    updatePreloader(15);
    loadResources();
    updatePreloader(90);
    scenesXML = make<runtime::IntMap>();
    // The loader fills the map it is given. One that does not implement the interface gets the
    // same map through a call by method name.
    if (AssetLoader* l = assetLoader()) l->loadScenes(scenesXML);
    else if (loader) {
        const Dynamic args[] = {Dynamic(scenesXML)};
        runtime::reflect::callMethod(loader, "loadScenes", args);
    }
    updatePreloader(100);
    // Resources and behaviours are now objects, so their XML can go. Each node is cleared along
    // with its document so that it does not dangle. The game and scene documents stay until
    // releaseGameXML and releaseSceneList.
    resourceListXML = {};
    resourceDoc_.reset();
    behaviorListXML = {};
    behaviorDoc_.reset();
}

void Data::loadReaders() {
    readers.clear();
    // One reader for each reader class of the kind table, in its order.
    for (const ResourceKind& kind : resourceKinds()) {
        const bool made = std::any_of(readers.begin(), readers.end(), [&kind](const Ref<AbstractReader>& r) {
            // Several kinds may name the same reader class, and one instance serves them all.
            // Comparing addresses works because a class has a single ClassInfo, the static one in
            // its staticClass().
            return &r->classInfo() == &kind.readerClass();
        });
        if (!made) readers.push_back(kind.makeReader());
    }
}

void Data::loadBehaviors() {
    behaviors.clear();
    // The map was cleared above, so without a list there are no behaviours rather than the old
    // ones.
    if (!behaviorListXML) return;
    for (xml::Node child : xml::elements(behaviorListXML)) {
        const std::int32_t id = xml::integer(child, "id");
        // Of two behaviours with the same id, the later element wins.
        behaviors[id] = BehaviorReader::readBehavior(child);
    }
}

void Data::loadResources() {
    generation = newDatabaseGeneration();
    // A fresh map drops every cached image and font text. It is filled by the loader before the
    // XML is read, so that whatever asks for an image or a description while resources are being
    // built finds the registered one.
    resourceAssets = make<runtime::Map>();
    if (AssetLoader* l = assetLoader()) l->loadResources(resourceAssets);
    else if (loader) {
        const Dynamic args[] = {Dynamic(resourceAssets)};
        runtime::reflect::callMethod(loader, "loadResources", args);
    }
    updatePreloader(65);
    readResourceXML(resourceListXML);
    // The name index is rebuilt from scratch after the resources, or it would keep the previous
    // set alive.
    resourceMap.clear();
    for (const auto& [id, r] : resources) {
        if (!r) continue;
        // The prefix keeps a sprite apart from another resource of the same name: a sprite and an
        // actor type both called "Hero" are found as "Sprite_Hero" and "Hero". Other resources
        // that share a name overwrite each other here but remain reachable by id.
        if (dynamic_cast<Sprite*>(r.get())) resourceMap["Sprite_" + r->name] = r;
        else resourceMap[r->name] = r;
    }
}

void Data::readResourceXML(xml::Node list) {
    generation = newDatabaseGeneration();
    resources.clear();
    if (!list) return;
    for (xml::Node e : xml::elements(list)) {
        const std::int32_t atlasID = xml::integer(e, "atlasID", 0);
        const std::int32_t ID = xml::integer(e, "id");
        const std::string name = xml::text(e, "name");
        // An element that no reader takes still gets an entry, holding null, so loops over
        // resources have to test for it. A repeated id keeps the last element.
        resources[ID] = readResource(ID, atlasID, e.name(), name, e);
    }
}

Ref<Resource> Data::readResource(std::int32_t ID, std::int32_t atlasID, const std::string& type, const std::string& name,
                                 xml::Node xml) {
    for (const Ref<AbstractReader>& r : readers)
        if (r && r->accepts(type)) return r->read(ID, atlasID, type, name, xml);
    // An element no reader takes (the editor's paths) is left out without a word.
    return {};
}

std::vector<Ref<Resource>> Data::getResourcesOfType(const runtime::ClassInfo& type) {
    std::vector<Ref<Resource>> out;
    for (const auto& [id, r] : resources)
        if (r && r->classInfo().isSubclassOf(type)) out.push_back(r);
    return out;
}

std::vector<Ref<ActorType>> Data::getAllActorTypes() {
    std::vector<Ref<ActorType>> out;
    for (const auto& [id, r] : resources)
        if (Ref<ActorType> t = runtime::cast<ActorType>(r)) out.push_back(t);
    return out;
}

Ref<BitmapData> Data::getGraphicAsset(const std::string& key, const std::string& filename) {
    // An image may be asked for before loadResources has made the map.
    if (!resourceAssets) resourceAssets = make<runtime::Map>();
    Dynamic known = resourceAssets->get(key);
    if (Ref<BitmapData> image = known.as<BitmapData>()) return image;
    // A file that is there but is no image is not decoded again; a missing
    // one is looked for again next time.
    if (known.isBool()) return nullptr;
    Ref<BitmapData> image = BitmapData::fromAsset(filename);
    // The cache has three states: an image, false for a file that exists but cannot be decoded,
    // and null for a missing file. Null is no bool, so the test above lets the next call try the
    // file again, while false ends it early.
    const bool unreadable = !image && platform::Assets::exists(filename);
    resourceAssets->set(key, unreadable ? Dynamic(false) : Dynamic(image));
    return image;
}

void Data::removeGraphicAsset(std::string_view key) {
    // This also removes the mark of an unreadable file, so the next request decodes it again. An
    // image still referenced elsewhere stays alive.
    if (resourceAssets) resourceAssets->remove(key);
}

void Data::loadAtlas(std::int32_t atlasID) {
    QTRACE("Load Atlas: " + std::to_string(atlasID));
    GameModel* model = GameModel::get();
    auto it = model->atlases.find(atlasID);
    // An atlas that is unknown or already active is left alone, so repeated calls do not load its
    // graphics twice.
    if (it == model->atlases.end() || !it->second || it->second->active) return;
    Ref<Atlas> atlas = it->second;
    atlas->active = true;
    // The loop runs over a copy, and the atlas is held by its own reference, so neither can
    // disappear if loading graphics changes the model. The flag is set beforehand, so a nested
    // call for the same atlas returns at once.
    const std::vector<std::int32_t> members = atlas->members;
    for (std::int32_t id : members)
        if (Ref<Resource> r = resource(id)) r->loadGraphics();
}

void Data::unloadAtlas(std::int32_t atlasID) {
    QTRACE("Unload Atlas: " + std::to_string(atlasID));
    GameModel* model = GameModel::get();
    auto it = model->atlases.find(atlasID);
    // The mirror of loadAtlas: only an active atlas is unloaded. There is no count of users, so
    // one unload undoes any number of loads.
    if (it == model->atlases.end() || !it->second || !it->second->active) return;
    Ref<Atlas> atlas = it->second;
    atlas->active = false;
    const std::vector<std::int32_t> members = atlas->members;
    // Member ids without a resource are skipped, as they are when loading.
    for (std::int32_t id : members)
        if (Ref<Resource> r = resource(id)) r->unloadGraphics();
}

Ref<Resource> Data::resource(std::int32_t id) const {
    auto it = resources.find(id);
    // Null can mean an unknown id or an element that no reader accepted.
    return it == resources.end() ? Ref<Resource>() : it->second;
}

Ref<Resource> Data::resourceNamed(std::string_view name) const {
    // Sprites are found only with their "Sprite_" prefix, as loadResources stored them.
    auto it = resourceMap.find(std::string(name));
    return it == resourceMap.end() ? Ref<Resource>() : it->second;
}

void Data::releaseGameXML() {
    // Nodes taken from gameXML earlier become invalid with the document, so the game settings must
    // have been read by now.
    gameXML = {};
    gameDoc_.reset();
}

void Data::releaseSceneList() {
    sceneListXML = {};
    sceneDoc_.reset();
    // The map of scene names goes too, and by-name readers of scenesXML get null afterwards.
    scenesXML = {};
}

namespace {

template <class T>
Dynamic list(const std::vector<Ref<T>>& v) {
    auto a = make<runtime::Array>();
    for (const auto& x : v) a->push(Dynamic(x));
    return Dynamic(a);
}

// A class given by name: its dotted name, or an instance of it.
const runtime::ClassInfo* classFrom(const Dynamic& d) {
    if (d.isString()) return runtime::ClassRegistry::find(d.stringValue());
    if (d.isObject() && d.objectValue()) return &d.objectValue()->classInfo();
    return nullptr;
}

}  // namespace

const runtime::ClassInfo& Data::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Data>("com.quarvel.Data", &runtime::Object::staticClass(), [](runtime::ClassBuilder<Data>& b) {
            b.constructor<>()
                .field("loader", &Data::loader)
                .field("preloader", &Data::preloader)
                .computedField("readers", [](Data& d) { return list(d.readers); })
                .computedField("gameXML", [](Data& d) { return XmlElement::valueOf(d.gameXML); })
                .computedField("resourceListXML", [](Data& d) { return XmlElement::valueOf(d.resourceListXML); })
                .computedField("sceneListXML", [](Data& d) { return XmlElement::valueOf(d.sceneListXML); })
                .computedField("behaviorListXML", [](Data& d) { return XmlElement::valueOf(d.behaviorListXML); })
                .field("scenesXML", &Data::scenesXML)
                .computedField("resources",
                               [](Data& d) {
                                   // The table is copied into a new map on each read, so by-name
                                   // code that adds or removes entries changes its copy and not
                                   // the database. The resources themselves are shared. The name
                                   // index and the behaviours below work the same way.
                                   auto m = make<runtime::IntMap>();
                                   for (const auto& [k, v] : d.resources) m->set(k, Dynamic(v));
                                   return Dynamic(m);
                               })
                .computedField("resourceMap",
                               [](Data& d) {
                                   auto m = make<runtime::Map>();
                                   for (const auto& [k, v] : d.resourceMap) m->set(k, Dynamic(v));
                                   return Dynamic(m);
                               })
                .field("resourceAssets", &Data::resourceAssets)
                .computedField("behaviors",
                               [](Data& d) {
                                   auto m = make<runtime::IntMap>();
                                   for (const auto& [k, v] : d.behaviors) m->set(k, Dynamic(v));
                                   return Dynamic(m);
                               })
                .method("updatePreloader", &Data::updatePreloader)
                .method("loadAll", &Data::loadAll)
                .method("loadReaders", &Data::loadReaders)
                .method("loadBehaviors", &Data::loadBehaviors)
                .method("loadResources", &Data::loadResources)
                .method("readResourceXML", 1,
                        [](Data& d, runtime::Args args) {
                            // Without a valid element the call does nothing. Passing an empty node
                            // on would clear the resources instead.
                            if (xml::Node list = elementArg(runtime::arg(args, 0))) d.readResourceXML(list);
                            return Dynamic();
                        })
                .method("readResource", 5,
                        [](Data& d, runtime::Args args) -> Dynamic {
                            xml::Node e = elementArg(runtime::arg(args, 4));
                            if (!e) return {};
                            const Dynamic& type = runtime::arg(args, 2);
                            const Dynamic& name = runtime::arg(args, 3);
                            // A missing type falls back to the element's name, the same value
                            // readResourceXML passes.
                            return Dynamic(d.readResource(runtime::arg(args, 0).toInt(), runtime::arg(args, 1).toInt(),
                                                          type.isNull() ? std::string(e.name()) : type.toString(),
                                                          name.isNull() ? std::string() : name.toString(), e));
                        })
                .method("getResourcesOfType", 1,
                        [](Data& d, runtime::Args args) {
                            const runtime::ClassInfo* cls = classFrom(runtime::arg(args, 0));
                            return cls ? list(d.getResourcesOfType(*cls)) : Dynamic(make<runtime::Array>());
                        })
                .method("getAllActorTypes", 0, [](Data& d, runtime::Args) { return list(d.getAllActorTypes()); })
                .method("getGraphicAsset", &Data::getGraphicAsset)
                .method("loadAtlas", &Data::loadAtlas)
                .method("unloadAtlas", &Data::unloadAtlas)
                .staticValue(
                    "instance", [] { return Dynamic(Data::instance); },
                    [](const Dynamic& v) { Data::instance = v.as<Data>(); })
                .staticValue(
                    "theLoader", [] { return Dynamic(Data::theLoader); },
                    [](const Dynamic& v) { Data::theLoader = v.as<runtime::Object>(); })
                .staticFunction("get", 0, [](runtime::Args) { return Dynamic(Ref<Data>(Data::get())); });
        });
    return info;
}

}  // namespace quarvel
