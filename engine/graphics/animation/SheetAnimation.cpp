/*
 * Shows one frame of a tile sheet in the sprite's own graphics and can also stamp it onto another
 * object's graphics. Time and drawing are separate: update, setFrame and reset only move the frame
 * state and raise needsUpdate, and the picture changes when updateBitmap runs and clears that
 * flag. Both drawing paths share the data record, whose first three values are x, y and frame; the
 * flags passed along decide what the later ones mean, so each path rewrites the slots it uses.
 */
#include "engine/graphics/animation/SheetAnimation.h"

#include <cmath>

#include "engine/graphics/animation/FrameClock.h"
#include "engine/run/RunValues.h"
#include "engine/run/GameSettings.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Ref;

namespace {

template <class T>
Ref<T> objectOf(const runtime::Dynamic& d) {
    // A value that is not an object gives null, so draw can stop on a single check.
    return d.isObject() ? runtime::cast<T>(d.objectValue()) : nullptr;
}

}  // namespace

SheetAnimation::SheetAnimation(Unframed, Ref<platform::Tilesheet> sheet, std::vector<std::int32_t> frameDurations,
                               std::int32_t width, std::int32_t height, bool loops, Ref<Animation> shared)
    : looping(loops),
      frameWidth(width),
      frameHeight(height),
      tilesheet(std::move(sheet)),
      durations(std::move(frameDurations)),
      model(std::move(shared)) {
    // Centres the frame on the parent's origin: a frame 64 wide at a SCALE of 1 is placed at x =
    // -32.
    setX(-width * 0.5 * RunValues::SCALE);
    setY(-height * 0.5 * RunValues::SCALE);
    // Counts the member, since the parameter frameDurations has already been moved from.
    numFrames = static_cast<std::int32_t>(durations.size());
    // Room for the longest record (updateBitmap's six values).
    data.reserve(6);
}

SheetAnimation::SheetAnimation(Ref<platform::Tilesheet> sheet, std::vector<std::int32_t> frameDurations,
                               std::int32_t width, std::int32_t height, bool loops, Ref<Animation> shared)
    : SheetAnimation(Unframed{}, std::move(sheet), std::move(frameDurations), width, height, loops,
                     std::move(shared)) {
    data = {0, 0, 0};
    updateBitmap();
}

SheetAnimation::SheetAnimation(Ref<platform::Tilesheet> sheet, std::vector<std::int32_t> frameDurations,
                               std::int32_t width, std::int32_t height, bool loops, Ref<Animation> shared,
                               std::int32_t imageWidth, std::int32_t imageHeight)
    : SheetAnimation(Unframed{}, std::move(sheet), std::move(frameDurations), width, height, loops,
                     std::move(shared)) {
    // The record updateBitmap leaves: frame 0 at (0, 0), untinted.
    data = {0, 0, 0, 1, 1, 1};
    // needsUpdate stays false after this, because the first frame is already drawn.
    graphics().clear();
    if (tilesheet) tilesheet->drawPlainTile(graphics(), 0, 0, 0, GameSettings::antialias(), imageWidth, imageHeight);
}

// Leftover time is carried on: with frames of 100 ms, an update of 250 moves one frame and leaves
// 150 on the timer. A looping animation with a model copies the shared clock instead and ignores
// its own durations.
void SheetAnimation::update(double elapsed) { frameclock::advance(*this, elapsed); }

// With a model this also moves the shared frame, so other followers jump to it on their next
// update.
void SheetAnimation::setFrame(std::int32_t frame) { frameclock::setFrame(*this, frame); }

// The shared clock is not rewound, so a looping follower returns to the shared frame on its next
// update.
void SheetAnimation::reset() { frameclock::rewind(*this); }

std::int32_t SheetAnimation::blendFlags(const std::string& name) {
    if (name == "ADD") return platform::Tilesheet::TILE_BLEND_ADD;
    if (name == "MULTIPLY") return platform::Tilesheet::TILE_BLEND_MULTIPLY;
    if (name == "SCREEN") return platform::Tilesheet::TILE_BLEND_SCREEN;
    return 0;
}

void SheetAnimation::setRecord(double px, double py) {
    if (data.size() < 3) data.resize(3);
    data[0] = px;
    data[1] = py;
    data[2] = frameIndex;
}

void SheetAnimation::updateBitmap() {
    setRecord(0, 0);
    if (data.size() < 6) data.resize(6);
    std::int32_t flags = platform::Tilesheet::TILE_RGB;
    if (tint) {
        // The colour slots are rewritten each time because draw leaves its angle and alpha in
        // slots 3 and 4. A tinted frame ignores blendName.
        data[3] = redValue;
        data[4] = greenValue;
        data[5] = blueValue;
    } else {
        data[3] = data[4] = data[5] = 1;
        flags |= blendFlags(blendName);
    }
    graphics().clear();
    if (tilesheet) tilesheet->drawTiles(graphics(), data, GameSettings::antialias(), flags);
    needsUpdate = false;
}

void SheetAnimation::draw(const Ref<runtime::Object>& g, double px, double py, double angle, double alpha) {
    if (!g || !tilesheet) return;
    auto target = objectOf<platform::Graphics>(runtime::reflect::getField(g, "graphics"));
    if (!target) return;
    // The target is not cleared and needsUpdate is untouched, so this adds to whatever the target
    // already shows.
    setRecord(px, py);
    if (data.size() < 5) data.resize(5);
    data[3] = angle;
    data[4] = alpha;
    tilesheet->drawTiles(*target, data, GameSettings::antialias(),
                         platform::Tilesheet::TILE_ROTATION | platform::Tilesheet::TILE_ALPHA);
}

void SheetAnimation::setFrameDurations(std::int32_t time) {
    durations.assign(durations.size(), time);
    individualDurations = true;
}

void SheetAnimation::setFrameDuration(std::int32_t frame, std::int32_t time) {
    individualDurations = true;
    if (frame >= 0 && frame < static_cast<std::int32_t>(durations.size()))
        durations[static_cast<std::size_t>(frame)] = time;
}

Ref<platform::BitmapData> SheetAnimation::getCurrentImage() {
    double dw = width(), dh = height();
    auto w = runtime::truncate(dw), h = runtime::truncate(dh);
    auto out = runtime::make<platform::BitmapData>(w, h, true, 0x00FFFFFFu);
    if (tilesheet && tilesheet->image()) {
        // Treating an unset column count as 1 avoids dividing by zero. With 4 columns and a size
        // of 32 by 32, frame 6 is read from column 2, row 1, at (64, 32).
        std::int32_t across = framesAcross > 0 ? framesAcross : 1;
        platform::Rectangle src(dw * (frameIndex % across), dh * std::floor(frameIndex / static_cast<double>(across)),
                                w, h);
        out->copyPixels(*tilesheet->image(), src, platform::Point(0, 0));
    }
    return out;
}

Ref<platform::BitmapData> SheetAnimation::getBitmap() { return tilesheet ? tilesheet->image() : nullptr; }

}  // namespace quarvel
