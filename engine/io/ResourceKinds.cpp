/*
 * Holds the fixed table that ties each element name in resources.xml to its reader and to the
 * class that reader builds, and answers lookups in it.
 */
#include "engine/io/ResourceKinds.h"

#include <algorithm>

#include "engine/io/ActorTypeReader.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/FontReader.h"
#include "engine/io/SoundReader.h"
#include "engine/io/SpriteReader.h"
#include "engine/io/TilesetReader.h"
#include "engine/data/Font.h"
#include "engine/data/Sound.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/Tileset.h"

namespace quarvel {

namespace {

// Returns the base type, so that every reader's maker fits the same function pointer in
// ResourceKind.
template <class Reader>
runtime::Ref<AbstractReader> makeReader() {
    return runtime::make<Reader>();
}

// Stores addresses only; no reader is made and no class is defined until one of the pointers is
// called.
template <class Reader, class Built>
constexpr ResourceKind kind(std::string_view name) {
    return {name, &Reader::staticClass, &makeReader<Reader>, &Built::staticClass};
}

// Sound and music differ only in name and share one reader.
const ResourceKind kinds[] = {
    kind<BackgroundReader, ImageBackground>("background"),
    kind<SoundReader, Sound>("sound"),
    kind<SoundReader, Sound>("music"),
    kind<TilesetReader, Tileset>("tileset"),
    kind<ActorTypeReader, ActorType>("actor"),
    kind<SpriteReader, Sprite>("sprite"),
    kind<FontReader, Font>("font"),
};

}  // namespace

std::span<const ResourceKind> resourceKinds() { return kinds; }

const ResourceKind* findResourceKind(std::string_view name) {
    auto it = std::find_if(std::begin(kinds), std::end(kinds), [name](const ResourceKind& k) { return k.name == name; });
    // Points into the static table, so it stays valid and must not be deleted.
    return it == std::end(kinds) ? nullptr : &*it;
}

}  // namespace quarvel
