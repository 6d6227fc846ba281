#pragma once
// What the descriptions ask of the resource database that holds them: the
// other resources by ID and the images by key. The database implements it.

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Dynamic.h"

namespace platform {
class BitmapData;
}  // namespace platform

namespace quarvel {

class Resource;

class ResourceStore {
public:
    // The database of the run, or null when none is made; and the database
    // of the run, made (and loaded) on first use. Defined with the database.
    static ResourceStore* current();
    static ResourceStore& get();

    // The resource of that ID, or null.
    virtual runtime::Ref<Resource> resource(std::int32_t id) const = 0;
    // The image kept under the key, else read from the file (relative to the
    // asset folder) and kept.
    virtual runtime::Ref<platform::BitmapData> getGraphicAsset(const std::string& key,
                                                               const std::string& filename) = 0;
    // Forgets the image kept under the key.
    virtual void removeGraphicAsset(std::string_view key) = 0;

protected:
    ~ResourceStore() = default;
};

}  // namespace quarvel
