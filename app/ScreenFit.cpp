/*
 * Turns a screen size and the game's settings into an image scale, a transform, a clip and a
 * logical stage size. The fit factors work on top of the image scale, because fit measures the
 * screen against the stage already multiplied by choice.scale. The first two fit flags must come
 * from the choice, since chooseScale may have exchanged them, while the stretch and third-fit
 * flags come from the settings.
 */
#include "app/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/Number.h"

using runtime::numberToString;
using runtime::truncate;

namespace screenfit {

namespace {

struct HandheldScreen {
    double smaller, larger;
    Handheld kind;
};

// Matched exactly and with the smaller side first, so chooseScale sorts the screen's sides before
// it compares.
constexpr HandheldScreen kHandhelds[] = {
    {320, 480, Handheld::StandardIOS},   {640, 960, Handheld::StandardIOS},  {640, 1136, Handheld::ExtendedIOS},
    {750, 1334, Handheld::IPhone6},      {1242, 2208, Handheld::IPhone6Plus}, {1125, 2001, Handheld::IPhone6Plus},
    {768, 1024, Handheld::TabletIOS},    {1536, 2048, Handheld::TabletIOS},
};

struct Bucket {
    double k;
    const char* folder;
};

// Largest first, because both searches stop at the first bucket that fits. When none fits, the
// defaults of 1 and "1x" stand.
constexpr Bucket kBuckets[] = {{4, "4x"}, {3, "3x"}, {2, "2x"}, {1.5, "1.5x"}};

}  // namespace

ScaleChoice chooseScale(Size screen, const Settings& s, bool fitsExchanged) {
    ScaleChoice out;
    const double larger = std::max(screen.width, screen.height);
    const double smaller = std::min(screen.width, screen.height);
    const double stageLarger = std::max(s.stage.width, s.stage.height);
    const double stageSmaller = std::min(s.stage.width, s.stage.height);
    // A 1920 x 1080 screen (1.78) is wide for a 640 x 480 stage (1.33).
    out.wide = larger / smaller > stageLarger / stageSmaller;

    out.scaleToFit1 = s.scaleToFit1;
    out.scaleToFit2 = s.scaleToFit2;
    out.fitsExchanged = fitsExchanged;
    // Once the trade has happened the flags pass through as given, so the caller must keep both
    // the new flags and fitsExchanged for its next run. With neither flag set nothing is traded
    // and fitsExchanged stays false.
    if (out.wide && !fitsExchanged) {
        if (s.scaleToFit1) {
            out.scaleToFit1 = false;
            out.scaleToFit2 = true;
            out.fitsExchanged = true;
        } else if (s.scaleToFit2) {
            out.scaleToFit1 = true;
            out.scaleToFit2 = false;
            out.fitsExchanged = true;
        }
    }

    for (const auto& h : kHandhelds) {
        if (smaller == h.smaller && larger == h.larger) {
            out.handheld = h.kind;
            break;
        }
    }

    // The stage the buckets are measured against, long side first.
    double a = s.stage.width, b = s.stage.height;
    if (s.stage.width == -1 || s.stage.height == -1) {
        a = 480;
        b = 320;
    } else if (!s.landscape) {
        std::swap(a, b);
    }
    // Both sides must hold the stage. For 640 x 480 on 1920 x 1080, bucket 3 passes on width but
    // needs 1440 in height, so the result is 2.
    for (const auto& bucket : kBuckets) {
        if (larger >= bucket.k * a && smaller >= bucket.k * b) {
            out.theoretical = bucket.k;
            break;
        }
    }
    // Searches again instead of clamping, so the scale is always one that has a folder: with a
    // theoretical 2 and a maxScale of 1.75 this gives 1.5 and "1.5x".
    for (const auto& bucket : kBuckets) {
        if (larger >= bucket.k * a && smaller >= bucket.k * b && s.maxScale >= bucket.k) {
            out.scale = bucket.k;
            out.imageBase = bucket.folder;
            break;
        }
    }
    return out;
}

namespace {

// The fewest stage pixels that, at `scale`, reach across `pixels` screen pixels.
std::int32_t coverWith(std::int32_t pixels, double scale) {
    // 100 pixels at scale 3 need 34 stage pixels. A quotient within 1e-9 of a whole number counts
    // as whole, or a rounding error just above 480 would give 481.
    const double exact = pixels / scale;
    const double whole = std::round(exact);
    return truncate(std::abs(exact - whole) < 1e-9 ? whole : std::ceil(exact));
}

}  // namespace

Fit fit(Size screen, double resolutionX, double resolutionY, const Settings& s, const ScaleChoice& choice) {
    Fit out;
    out.stage = s.stage;
    out.clip = {truncate(s.stage.width * choice.scale), truncate(s.stage.height * choice.scale)};
    const double stageW = out.clip.width;
    const double stageH = out.clip.height;
    double sx = 1, sy = 1;
    bool stretched = false, fullScreen = false;

    // Each axis gets its own factor, so the picture's proportions can change: a 1280 x 960 scaled
    // stage on 1920 x 1080 gets 1.5 and 1.125.
    if (s.stretchToFit) {
        stretched = true;
        sx = screen.width / stageW;
        sy = screen.height / stageH;
        out.trace.push_back("Algorithm: Stretch to Fit");
    }

    // A stage of -1 takes the screen, in stage pixels of the theoretical scale
    // when the images do not go that far.
    if (s.stage.width == -1 || s.stage.height == -1) {
        // With a theoretical 3 and a maxScale of 1, a 1920 x 1080 screen becomes a 640 x 360 stage
        // drawn at factor 3. Only the local copy of the screen size shrinks.
        if (choice.theoretical > s.maxScale) {
            sx = sy = choice.theoretical;
            screen.width = truncate(screen.width / choice.theoretical);
            screen.height = truncate(screen.height / choice.theoretical);
        }
        out.clip = screen;
        out.stage = {truncate(screen.width / choice.scale), truncate(screen.height / choice.scale)};
        fullScreen = true;
        out.trace.push_back("Algorithm: Full Screen");
    }

    if (!fullScreen && !stretched) {
        std::int32_t resW = truncate(resolutionX);
        std::int32_t resH = truncate(resolutionY);
        if (resW < resH && s.landscape) std::swap(resW, resH);
        const bool deviceLandscape = resolutionX > resolutionY;
        out.trace.push_back("Screen Resolution X: " + numberToString(resW));
        out.trace.push_back("Screen Resolution Y: " + numberToString(resH));
        out.trace.push_back(std::string("Device Landscape: ") + (deviceLandscape ? "true" : "false"));
        // Selects only the wording of the trace line; the factors below don't depend on it.
        const bool fillCase = choice.wide || (deviceLandscape && resW < resH) || (!deviceLandscape && resW > resH);

        // Landscape matches the width and portrait the height. A 1280 x 960 scaled stage on 1920 x
        // 1080 gets 1.5 and stands 1440 high, past the screen's top and bottom.
        if (choice.scaleToFit1) {
            if (s.landscape) {
                sx = screen.width / stageW;
                sy = sx;
            } else {
                sy = screen.height / stageH;
                sx = sy;
            }
            out.trace.push_back(fillCase ? "Algorithm: Scale to Fit (Fill)" : "Algorithm: Scale to Fit (Letterbox)");
        } else if (choice.scaleToFit2) {
            // Matches the other side: the same stage gets 1.125 and is 1440 wide, which leaves 240
            // pixels free on the left and right.
            if (s.landscape) {
                sy = screen.height / stageH;
                sx = sy;
            } else {
                sx = screen.width / stageW;
                sy = sx;
            }
            out.trace.push_back(fillCase ? "Algorithm: Scale to Fit (Letterbox)" : "Algorithm: Scale to Fit (Fill)");
        } else if (s.scaleToFit3) {
            // The stage grows to fill the screen along its shorter fit.
            if (s.landscape) {
                sy = screen.height / stageH;
                if (sy * s.stage.width * choice.scale > resW) sy = screen.width / stageW;
                sx = sy;
            } else {
                sx = screen.width / stageW;
                if (sx * s.stage.height * choice.scale > resH) sx = screen.height / stageH;
                sy = sx;
            }
            out.trace.push_back("Algorithm: Scale to Fit (Full Screen)");
            out.clip = screen;
            // Rounded up: the scaled stage covers every pixel of the screen
            // (its rightmost column included); the clip cuts the rest.
            out.stage = {coverWith(screen.width, sy * choice.scale), coverWith(screen.height, sx * choice.scale)};
        } else if (s.maxScale < 4) {
            // Whole factors only; a screen smaller than the stage still gets 1, not 0.
            if (s.landscape) {
                sx = std::max(1, truncate(screen.width / stageW));
                sy = sx;
            } else {
                sy = std::max(1, truncate(screen.height / stageH));
                sx = sy;
            }
            out.trace.push_back("Algorithm: No Scaling (Integer Scaling)");
        } else {
            // This branch only shrinks. The height test uses the factor the width test left: 1200
            // x 900 on 1000 x 600 first gets 0.83, is still 750 high, and ends at 0.67.
            if (stageW > screen.width) {
                sx = screen.width / stageW;
                sy = sx;
            }
            if (sy * stageH > screen.height) {
                sy = screen.height / stageH;
                sx = sy;
            }
            out.trace.push_back("Algorithm: No Scaling (Integer Scaling)");
        }
        // Stretched and full-screen stages skip this block and stay at the top left corner.
        out.centred = !s.scaleToFit3;
    }
    out.scaleX = sx;
    out.scaleY = sy;
    return out;
}

Offset centre(Size screen, const Fit& f) {
    if (!f.centred) return {};
    // The offset is negative when the stage overhangs: 1080 less 1.5 times 960, halved, is -180,
    // which cuts both edges equally.
    return {(screen.width - f.scaleX * f.clip.width) * 0.5, (screen.height - f.scaleY * f.clip.height) * 0.5};
}

}  // namespace screenfit
