/*
 * Keeps an actor's animations in two parallel vectors sorted by name, one of finished animations
 * and one of strips still waiting to be cut. Adding a strip merely stores it; a look-up finds its
 * index by binary search and builds that entry, while begin() builds whatever still waits. An
 * insertion must therefore reach both vectors at the same index, and waiting_ must match the
 * number of waiting strips. References and iterators handed out do not survive a later insertion.
 */
#include "engine/world/AnimationTable.h"

#include <algorithm>
#include <stdexcept>

#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Rectangle.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

AnimationTable::AnimationTable() = default;
AnimationTable::~AnimationTable() = default;

AnimationTable& AnimationTable::operator=(NameTable<Ref<SheetAnimation>> animations) {
    clear();
    entries_.reserve(animations.size());
    // Entries are appended as they come, so the binary search relies on the source table walking
    // in name order.
    for (auto& entry : animations) entries_.push_back(std::move(entry));
    // A default Pending is not waiting, so the given animations count as built.
    pending_.resize(entries_.size());
    return *this;
}

// The index of the first name not less than the one asked for. It can be the end or a different
// name, so callers test for both before using it.
std::size_t AnimationTable::lowerBound(std::string_view name) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                               [](const value_type& e, std::string_view n) { return e.first < n; });
    return static_cast<std::size_t>(it - entries_.begin());
}

void AnimationTable::add(std::string_view name, Strip strip) {
    std::size_t i = lowerBound(name);
    if (i == entries_.size() || entries_[i].first != name) {
        entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(i), std::string(name), nullptr);
        pending_.emplace(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        entries_[i].second = nullptr;
        // The replaced strip was already counted, so it is taken off before the new one is added
        // below: with 3 waiting, the count goes to 2 and back to 3.
        if (pending_[i].waiting) --waiting_;
    }
    // The new strip starts visible, even if the one it replaces had been hidden.
    pending_[i] = Pending{true, true, std::move(strip)};
    ++waiting_;
}

void AnimationTable::set(std::string_view name, Ref<SheetAnimation> animation) {
    std::size_t i = lowerBound(name);
    if (i == entries_.size() || entries_[i].first != name) {
        entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(i), std::string(name), std::move(animation));
        pending_.emplace(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    entries_[i].second = std::move(animation);
    // A strip left waiting here would later be built over the animation just set.
    if (pending_[i].waiting) {
        pending_[i] = Pending();
        --waiting_;
    }
}

// Const because building on demand does not change what the table means to its readers; the
// vectors and the count are mutable for this.
void AnimationTable::build(std::size_t i) const {
    Pending& p = pending_[i];
    if (!p.waiting) return;
    Strip& s = p.strip;
    Ref<SheetAnimation> anim;
    if (!s.image) {
        Ref<platform::BitmapData> blank = make<platform::BitmapData>(16, 16);
        Ref<platform::Tilesheet> sheet = make<platform::Tilesheet>(blank);
        sheet->addTileRect(platform::Rectangle(0, 0, 16, 16));
        anim = make<SheetAnimation>(sheet, std::vector<std::int32_t>{1000000}, 16, 16, false, nullptr, 16, 16);
        anim->framesAcross = 1;
    } else {
        const std::int32_t across = s.framesAcross, fw = s.frameWidth, fh = s.frameHeight;
        Ref<platform::Tilesheet> sheet = make<platform::Tilesheet>(s.image);
        sheet->reserveTiles(s.frameCount);
        // Frames are numbered along the rows: with 4 across and frames of 32 by 48, frame 6 is
        // column 2, row 1, cut at (64, 48). The division needs a framesAcross other than zero.
        for (std::int32_t k = 0; k < s.frameCount; ++k)
            sheet->addTileRect(platform::Rectangle((k % across) * fw, (k / across) * fh, fw, fh));
        anim = make<SheetAnimation>(sheet, std::move(s.durations), fw, fh, s.looping, std::move(s.sync),
                                    s.imageWidth, s.imageHeight);
        anim->framesAcross = across;
    }
    // Applies a hide that arrived while the animation was still a strip.
    if (!p.visible) anim->setVisible(false);
    entries_[i].second = std::move(anim);
    // The durations and sync were moved out above, so the strip cannot be built twice; resetting
    // it also drops its reference to the image.
    p = Pending();
    --waiting_;
}

void AnimationTable::buildAll() const {
    // Stops once nothing waits, so walking a fully built table costs a single test.
    for (std::size_t i = 0; waiting_ > 0 && i < entries_.size(); ++i) build(i);
}

Ref<SheetAnimation>& AnimationTable::operator[](std::string_view name) {
    std::size_t i = lowerBound(name);
    if (i == entries_.size() || entries_[i].first != name) {
        // An unknown name gets a null animation that is not waiting, for the caller to assign
        // through the returned reference.
        entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(i), std::string(name), nullptr);
        pending_.emplace(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        build(i);
    }
    return entries_[i].second;
}

AnimationTable::iterator AnimationTable::find(std::string_view name) {
    std::size_t i = lowerBound(name);
    if (i == entries_.size() || entries_[i].first != name) return entries_.end();
    build(i);
    return entries_.begin() + static_cast<std::ptrdiff_t>(i);
}

Ref<SheetAnimation>& AnimationTable::at(std::string_view name) {
    auto it = find(name);
    if (it == end()) throw std::out_of_range("AnimationTable::at");
    return it->second;
}

AnimationTable::iterator AnimationTable::begin() {
    buildAll();
    return entries_.begin();
}

AnimationTable::const_iterator AnimationTable::begin() const {
    buildAll();
    return entries_.begin();
}

std::size_t AnimationTable::count(std::string_view name) const {
    std::size_t i = lowerBound(name);
    return i < entries_.size() && entries_[i].first == name ? 1 : 0;
}

bool AnimationTable::pending(std::string_view name) const {
    std::size_t i = lowerBound(name);
    return i < entries_.size() && entries_[i].first == name && pending_[i].waiting;
}

void AnimationTable::clear() {
    entries_.clear();
    pending_.clear();
    // Must fall with the vectors, or buildAll would keep searching for strips that are gone.
    waiting_ = 0;
}

void AnimationTable::reserve(std::size_t n) {
    entries_.reserve(n);
    pending_.reserve(n);
}

void AnimationTable::setVisible(bool visible) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // A strip just remembers the setting until build applies it; a null entry made by
        // operator[] is passed over.
        if (pending_[i].waiting)
            pending_[i].visible = visible;
        else if (entries_[i].second)
            entries_[i].second->setVisible(visible);
    }
}

}  // namespace quarvel
