/*
 * Shows one cell of a sheet image at a time by copying it into a small bitmap of its own.
 * Stepping, choosing and rewinding frames are left to the frameclock functions, which are handed
 * this object; updateBitmap then turns frameIndex into pixels. Drawing uses the pixels as they
 * stand and does not refresh them.
 */
#include "engine/graphics/BitmapAnimation.h"

#include <cmath>

#include "engine/graphics/animation/FrameClock.h"
#include "engine/graphics/G.h"
#include "engine/data/Animation.h"
#include "engine/run/GameSettings.h"
#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

// An animation of one frame or none starts out finished.
BitmapAnimation::BitmapAnimation(Ref<platform::BitmapData> sheetImage, std::int32_t frames, std::int32_t framesAcross,
                                 std::int32_t framesDown, std::vector<std::int32_t> frameDurations, bool loops,
                                 Ref<Animation> shared)
    : model(std::move(shared)),
      looping(loops),
      sheet(std::move(sheetImage)),
      durations(std::move(frameDurations)),
      numFrames(frames),
      across(framesAcross < 1 ? 1 : framesAcross),
      down(framesDown < 1 ? 1 : framesDown),
      region(make<platform::Rectangle>()),
      pt(make<platform::Point>(0, 0)),
      finished(frames <= 1) {
    const double S = RunValues::SCALE;
    // Cell sizes are whole numbers while the offset of half a cell keeps its fraction: a sheet 100
    // wide with 3 across gives frames 33 wide and an x of -100 / 6, about -16.67, times the scale.
    if (sheet) {
        frameWidth = sheet->width() / across;
        frameHeight = sheet->height() / down;
        bitmapData = make<platform::BitmapData>(frameWidth, frameHeight);
        setX(-sheet->width() / (2.0 * across) * S);
        setY(-sheet->height() / (2.0 * down) * S);
    }
    smoothing = GameSettings::antialias();
    // The region's size is set only here; updateBitmap moves just its corner.
    region->width = frameWidth * S;
    region->height = frameHeight * S;
    updateBitmap();
}

void BitmapAnimation::update(double elapsed) { frameclock::advance(*this, elapsed); }

void BitmapAnimation::setFrame(std::int32_t frame) { frameclock::setFrame(*this, frame); }

void BitmapAnimation::reset() { frameclock::rewind(*this); }

// Frame 7 with 3 across is column 7 % 3 = 1 and row floor(7 / 3) = 2. The flag is cleared even
// without a sheet, so it does not stay raised when there is nothing to copy.
void BitmapAnimation::updateBitmap() {
    needsUpdate = false;
    if (!sheet || !bitmapData) return;
    region->x = (frameIndex % across) * frameWidth;
    region->y = std::floor(frameIndex / static_cast<double>(across)) * frameHeight;
    bitmapData->fillRect(bitmapData->rect(), 0);
    bitmapData->copyPixels(*sheet, *region, *pt);
}

// An object that is not a G is asked for a drawImage method by name; without one nothing is drawn.
void BitmapAnimation::draw(const Ref<runtime::Object>& g, double px, double py, double angle, double) {
    if (!bitmapData) return;
    if (auto drawing = runtime::cast<G>(g)) {
        drawing->drawImage(bitmapData, px, py, angle);
        return;
    }
    if (Ref<runtime::Function> f = runtime::reflect::boundMethod(g, "drawImage"))
        f->call({runtime::Dynamic(bitmapData), runtime::Dynamic(px), runtime::Dynamic(py), runtime::Dynamic(angle)});
}

// The number of entries stays the same, so an empty list stays empty.
void BitmapAnimation::setFrameDurations(std::int32_t time) {
    durations.assign(durations.size(), time);
    individualDurations = true;
}

void BitmapAnimation::setFrameDuration(std::int32_t frame, std::int32_t time) {
    individualDurations = true;
    if (frame >= 0 && frame < static_cast<std::int32_t>(durations.size()))
        durations[static_cast<std::size_t>(frame)] = time;
}

}  // namespace quarvel
