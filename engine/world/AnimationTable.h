#pragma once
// An actor's sheet animations by name, in name order (a NameTable's look-ups
// and order). An animation cut from a strip image is kept as the strip until
// it is first asked for, by name or by a walk over the table; it is then built
// once, as it would have been when the strip was added. Most actors only ever
// show one of their animations.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/world/NameTable.h"
#include "runtime/Object.h"

namespace platform {
class BitmapData;
}

namespace quarvel {

class Animation;
class SheetAnimation;

class AnimationTable {
public:
    using value_type = std::pair<std::string, runtime::Ref<SheetAnimation>>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    // What an animation is cut from: frameCount frames of frameWidth by
    // frameHeight, framesAcross to a row, from an image of imageWidth by
    // imageHeight. No image: a blank 16 by 16 placeholder of one frame.
    struct Strip {
        runtime::Ref<platform::BitmapData> image;
        std::vector<std::int32_t> durations;
        runtime::Ref<Animation> sync;
        std::int32_t frameCount = 0, framesAcross = 1;
        std::int32_t frameWidth = 0, frameHeight = 0;
        std::int32_t imageWidth = 0, imageHeight = 0;
        bool looping = false;
    };

    AnimationTable();
    ~AnimationTable();
    AnimationTable(const AnimationTable&) = delete;
    AnimationTable& operator=(const AnimationTable&) = delete;
    // Every entry replaced by these animations.
    AnimationTable& operator=(NameTable<runtime::Ref<SheetAnimation>> animations);

    // The strip's animation under the name, in place of any of that name.
    void add(std::string_view name, Strip strip);
    // The animation under the name, in place of any of that name.
    void set(std::string_view name, runtime::Ref<SheetAnimation> animation);

    // These build what they hand out.
    runtime::Ref<SheetAnimation>& operator[](std::string_view name);
    iterator find(std::string_view name);
    runtime::Ref<SheetAnimation>& at(std::string_view name);
    iterator begin();
    const_iterator begin() const;

    // These build nothing.
    iterator end() { return entries_.end(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t count(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();
    void reserve(std::size_t n);
    // Shows or hides every animation, the ones not built yet included.
    void setVisible(bool visible);
    // Whether the name's animation is still a strip.
    bool pending(std::string_view name) const;

private:
    struct Pending {
        bool waiting = false;
        bool visible = true;
        Strip strip;
    };
    std::size_t lowerBound(std::string_view name) const;
    // The entry at i, built if it still waits.
    void build(std::size_t i) const;
    void buildAll() const;

    // Sorted by name; pending_[i] belongs to entries_[i].
    mutable std::vector<value_type> entries_;
    mutable std::vector<Pending> pending_;
    mutable std::size_t waiting_ = 0;
};

}  // namespace quarvel
