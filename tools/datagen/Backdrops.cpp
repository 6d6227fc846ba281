/*
 * Paints parallax backdrops in code and lists them by name and by background id. An id splits into
 * a row of PAINTED and a Layer; that row's painter builds the one layer from back to front, so
 * later shapes cover earlier ones. Ground lines are sums of sine waves, and whatever stands on
 * them calls ridgeHeight again with the same base and waves. Random marks come from generators
 * with fixed seeds, so a picture comes out the same at each call. The table of backdrops is built
 * once, on first use, and takes each painted scene's colour from its own sky.
 */
#include "tools/datagen/Backdrops.h"

#include <cmath>
#include <numbers>

#include "tools/datagen/GameArt.h"

namespace quarvel::datagen {

namespace pal = palette;

namespace {

// A sky spans three screens, so that its sun or moon is seen once; the nearer
// layers repeat on a screen, their ridges and trees alike everywhere.
constexpr int SKY_W = 1920, W = 640, H = 480;

// Ids: each backdrop's sky, far and near layer in turn from FIRST_ID.
constexpr int FIRST_ID = 940;
// The values 0, 1 and 2 are id offsets in idOf, indexes into SCROLL and remainders in
// backdropPicture, so the order here must stay in step with all three.
enum Layer { SKY, FAR, NEAR };
// The far layer of row 1 (cave) gets 940 + 3 * 1 + 1 = 944; backdropPicture undoes this sum.
constexpr int idOf(int backdrop, Layer layer) { return FIRST_ID + 3 * backdrop + layer; }
constexpr double SCROLL[] = {0.1, 0.25, 0.4};

// One sine term of a ridge line: the amplitude is in pixels to either side of the base, the phase
// in radians.
struct Swell {
    int waves;  // across the picture
    double amplitude, phase;
};

// The height of a ridge at x: base plus its waves, whole waves across a
// picture of width w, so that it repeats without a seam.
int ridgeHeight(int x, double base, const std::vector<Swell>& waves, int w = W) {
    const double turn = 2 * std::numbers::pi / w;
    double h = base;
    for (const Swell& s : waves) h += s.amplitude * std::sin(x * turn * s.waves + s.phase);
    // The result stays within the base plus or minus the summed amplitudes: base 150 with
    // amplitudes 40 and 14 gives 96 to 204.
    return static_cast<int>(std::lround(h));
}

// A silhouette rising from the bottom edge, its top row lit.
void ridge(Canvas& c, double base, const std::vector<Swell>& waves, Color fill, Color rim) {
    for (int x = 0; x < c.width(); ++x) {
        // The wave length follows the canvas width here, while callers that place trees or
        // crystals use the default W. The two agree because those layers are 640 wide.
        const int h = ridgeHeight(x, base, waves, c.width());
        c.fillRect(x, H - h, 1, h, fill);
        c.fillRect(x, H - h, 1, 2, rim);
    }
}

// The same, hanging from the top edge.
void hanging(Canvas& c, double base, const std::vector<Swell>& waves, Color fill, Color rim) {
    for (int x = 0; x < c.width(); ++x) {
        // Where the waves outweigh the base, h can reach 0 or less; the column then stays empty,
        // as fillRect has no rows to draw and the rim falls above the canvas.
        const int h = ridgeHeight(x, base, waves, c.width());
        c.fillRect(x, 0, 1, h, fill);
        c.fillRect(x, h - 2, 1, 2, rim);
    }
}

// Small dots over the rectangle, away from the picture's sides; `count` for
// each screen's width of the picture.
void dots(Canvas& c, std::uint32_t seed, int count, int top, int bottom, Color ink, bool big = false) {
    Rng rng(seed);
    // On a sky of 1920 a count of 18 becomes 18 * 1920 / 640 = 54 dots.
    count = count * c.width() / W;
    for (int i = 0; i < count; ++i) {
        // x stays between 4 and width - 5, so even a dot two pixels wide ends short of the side
        // and is not cut at the seam. The row `bottom` itself is excluded.
        const int x = 4 + rng.below(c.width() - 8), y = top + rng.below(bottom - top);
        c.set(x, y, ink);
        if (big && i % 3 == 0) c.set(x + 1, y, ink), c.set(x, y + 1, ink), c.set(x + 1, y + 1, ink);
    }
}

// A pointed tree (a pine) standing on y.
void pine(Canvas& c, int x, int y, int h, Color ink, Color snow) {
    c.fillRect(x - 1, y - 4, 3, 4, ink);
    for (int k = 0; k < h; ++k) {
        // The half width grows by integer steps from 1 at the tip to 7 at the lowest row, so a
        // tree is at most 15 pixels wide whatever its height.
        const int half = 1 + k * 7 / h;
        c.fillRect(x - half, y - 4 - h + k, 2 * half + 1, 1, ink);
        // A snow colour of 0 means a bare tree; otherwise the tip and each sixth row below it are
        // painted over in snow.
        if (snow && k % 6 == 0) c.fillRect(x - half, y - 4 - h + k, 2 * half + 1, 1, snow);
    }
}

// A bare, burnt tree standing on y.
void deadTree(Canvas& c, int x, int y, int h, Color ink) {
    // The trunk fills rows y - h to y - 1; the branches start at fractions of h, so they move with
    // the height, but their sideways reach is fixed.
    c.fillRect(x - 1, y - h, 3, h, ink);
    c.line(x, y - h * 2 / 3, x - 8, y - h + 2, ink);
    c.line(x, y - h / 2, x + 9, y - h * 3 / 4, ink);
    c.line(x + 1, y - h * 3 / 4, x + 5, y - h - 3, ink);
}

// The picture of a layer: a sky three screens wide, the others one.
Canvas layerCanvas(Layer layer) { return Canvas(layer == SKY ? SKY_W : W, H); }

Canvas dawn(Layer layer) {
    Canvas c = layerCanvas(layer);
    if (layer == SKY) {
        c.gradient(0, 0, SKY_W, H, mix(pal::SKY_BOTTOM, pal::BRICK, 0.35), mix(pal::GOLD, pal::BRICK_LIGHT, 0.45));
        c.fillCircle(440, 360, 62, mix(pal::GOLD, pal::WHITE, 0.2));
        // The smaller, paler disc must follow the larger one, which is left showing as a halo 14
        // pixels wide.
        c.fillCircle(440, 360, 48, mix(pal::GOLD, pal::WHITE, 0.55));
        dots(c, 941, 18, 0, 110, mix(pal::WHITE, pal::SKY_BOTTOM, 0.4));
        // thin clouds, some across the sun
        for (const auto& [x, y, w] : {std::tuple{60, 150, 150}, {330, 300, 220}, {470, 210, 120}, {760, 120, 180},
                                      {980, 250, 90}, {1210, 180, 240}, {1500, 290, 160}, {1700, 140, 120}})
            c.fillRect(x, y, w, 3, mix(pal::BRICK_LIGHT, pal::WHITE, 0.35));
    } else if (layer == FAR) {
        ridge(c, 150, {{3, 40, 0.5}, {7, 14, 2.0}}, mix(pal::BRICK, pal::INK, 0.45), mix(pal::BRICK_LIGHT, pal::INK, 0.3));
    } else {
        ridge(c, 80, {{2, 18, 1.0}, {5, 9, 0.3}}, mix(pal::GRASS, pal::INK, 0.6), mix(pal::GRASS, pal::GOLD, 0.3));
        // The base and waves repeat those of the ridge above and must change with them, or the
        // trees float or sink. The + 3 sets the trunk's foot three rows into the ground.
        for (int x : {70, 118, 300, 470, 560}) pine(c, x, H - ridgeHeight(x, 80, {{2, 18, 1.0}, {5, 9, 0.3}}) + 3, 26, mix(pal::GRASS, pal::INK, 0.75), 0);
    }
    return c;
}

Canvas cave(Layer layer) {
    Canvas c = layerCanvas(layer);
    const Color rock = mix(pal::STONE_DARK, pal::INK, 0.55);
    if (layer == SKY) {
        c.gradient(0, 0, SKY_W, H, pal::INK, mix(pal::STONE_DARK, pal::INK, 0.7));
        // the far wall's seams
        Rng rng(943);
        for (int i = 0; i < 26 * SKY_W / W; ++i) {
            // The margin of 60 leaves room for the longest seam: x is at most 1869 and the line at
            // most 41 pixels wide, so it ends by 1910, inside the picture.
            const int x = 10 + rng.below(SKY_W - 60), y = 40 + rng.below(H - 80);
            c.line(x, y, x + 12 + rng.below(30), y + rng.below(9) - 4, mix(pal::STONE_DARK, pal::INK, 0.8));
        }
        dots(c, 944, 30, 20, H - 20, mix(pal::EXIT, pal::INK, 0.45), true);
    } else if (layer == FAR) {
        hanging(c, 70, {{9, 30, 0.0}, {4, 14, 1.3}}, rock, mix(pal::STONE_DARK, pal::INK, 0.3));
        // Floor and ceiling cannot meet: they reach at most 108 and 114 pixels into a picture 480
        // high.
        ridge(c, 70, {{8, 26, 0.7}, {3, 12, 2.1}}, rock, mix(pal::STONE_DARK, pal::INK, 0.3));
    } else {
        const Color near = mix(pal::STONE_DARK, pal::INK, 0.35);
        hanging(c, 30, {{5, 28, 2.5}, {11, 10, 0.2}}, near, pal::STONE_DARK);
        // glowing crystals in the near wall's foot
        ridge(c, 40, {{6, 20, 1.7}, {13, 6, 0.0}}, near, pal::STONE_DARK);
        for (int x : {96, 250, 410, 566}) {
            const int y = H - ridgeHeight(x, 40, {{6, 20, 1.7}, {13, 6, 0.0}});
            // k / 3 widens the crystal in steps: three rows of 1 pixel, three of 3 and two of 5.
            // The last row is y - 1, directly on top of the ridge.
            for (int k = 0; k < 8; ++k) c.fillRect(x - k / 3, y - 8 + k, 1 + 2 * (k / 3), 1, pal::EXIT);
            c.set(x, y - 7, pal::WHITE);
        }
    }
    return c;
}

Canvas dusk(Layer layer) {
    Canvas c = layerCanvas(layer);
    if (layer == SKY) {
        c.gradient(0, 0, SKY_W, H, mix(pal::INK, pal::BRICK, 0.35), mix(pal::BRICK_LIGHT, pal::GOLD_DARK, 0.5));
        dots(c, 946, 24, 0, 140, mix(pal::WHITE, pal::BRICK, 0.4));
        // a low red moon, the one in the sky
        c.fillCircle(150, 170, 26, mix(pal::BRICK_LIGHT, pal::GOLD, 0.4));
    } else if (layer == FAR) {
        ridge(c, 130, {{2, 34, 0.9}, {6, 12, 0.1}}, mix(pal::INK, pal::BRICK, 0.3), mix(pal::GOLD_DARK, pal::BRICK_LIGHT, 0.5));
        // embers rising from the fires behind the hills
        dots(c, 947, 60, 180, 380, mix(pal::GOLD, pal::BRICK_LIGHT, 0.3));
    } else {
        // Shared by the ridge and the trees, so that both use the same ground line.
        const std::vector<Swell> hill{{3, 14, 2.2}, {7, 6, 0.4}};
        ridge(c, 60, hill, pal::INK, mix(pal::INK, pal::BRICK, 0.5));
        // x % 17 varies the heights without a generator: the tree at 50 is 36 + 16 = 52 high, the
        // one at 140 is 40.
        for (int x : {50, 140, 205, 390, 520, 600}) deadTree(c, x, H - ridgeHeight(x, 60, hill) + 2, 36 + x % 17, pal::INK);
    }
    return c;
}

Canvas snow(Layer layer) {
    Canvas c = layerCanvas(layer);
    if (layer == SKY) {
        c.gradient(0, 0, SKY_W, H, mix(pal::SKY_BOTTOM, pal::STONE, 0.45), mix(pal::WHITE, pal::STONE, 0.35));
        dots(c, 949, 120, 0, H, pal::WHITE, true);
    } else if (layer == FAR) {
        // mountains with white caps
        const std::vector<Swell> peaks{{3, 70, 0.2}, {5, 30, 1.4}};
        // Drawn column by column instead of with ridge, because the white cap's depth depends on
        // the height.
        for (int x = 0; x < W; ++x) {
            const int h = ridgeHeight(x, 190, peaks), top = H - h;
            c.fillRect(x, top, 1, h, mix(pal::STONE_DARK, pal::STONE, 0.35));
            // The cap starts above a height of 200 and deepens with it: a column of 260 gets 60 /
            // 2 + 3 = 33 white rows.
            if (h > 200) c.fillRect(x, top, 1, (h - 200) / 2 + 3, pal::WHITE);
        }
    } else {
        const std::vector<Swell> drift{{2, 16, 0.6}, {6, 7, 2.4}};
        ridge(c, 70, drift, mix(pal::WHITE, pal::STONE, 0.2), pal::WHITE);
        for (int x : {40, 76, 240, 276, 430, 590})
            pine(c, x, H - ridgeHeight(x, 70, drift) + 4, 40, mix(pal::GRASS, pal::INK, 0.65), pal::WHITE);
    }
    return c;
}

Canvas sea(Layer layer) {
    Canvas c = layerCanvas(layer);
    const int horizon = 300;
    if (layer == SKY) {
        c.gradient(0, 0, SKY_W, horizon, mix(pal::HERO, pal::SKY_BOTTOM, 0.55), mix(pal::EXIT, pal::WHITE, 0.45));
        c.gradient(0, horizon, SKY_W, H - horizon, mix(pal::HERO, pal::HERO_DARK, 0.3), pal::HERO_DARK);
        // a low sun and its path on the water
        c.fillCircle(515, horizon - 34, 30, mix(pal::GOLD, pal::WHITE, 0.5));
        // The left edge moves out by a quarter of the depth and the width grows by half of it, so
        // the path stays centred below the sun at 515: 33 wide at the first streak, 118 at the
        // last.
        for (int y = horizon + 6; y < H; y += 9) c.fillRect(500 - (y - horizon) / 4, y, 30 + (y - horizon) / 2, 2, mix(pal::WHITE, pal::EXIT, 0.5));
        c.fillRect(0, horizon, SKY_W, 2, mix(pal::HERO, pal::HERO_DARK, 0.3));
        for (const auto& [x, y, r] : {std::tuple{90, 90, 18}, {116, 82, 24}, {142, 92, 16}, {400, 140, 14}, {420, 132, 20},
                                      {444, 142, 13}, {820, 110, 16}, {846, 100, 22}, {1300, 70, 20}, {1326, 80, 14},
                                      {1640, 150, 15}, {1662, 142, 19}, {1686, 152, 12}})
            c.fillCircle(x, y, r, pal::WHITE);
        // one island with a palm on the horizon, far off to the right
        for (int x = 1020; x < 1160; ++x) {
            // t runs from -1 at the left shore through 0 at x = 1090, which makes a parabola 26
            // pixels high in the middle and 0 at the shore.
            const double t = (x - 1090) / 70.0;
            const int h = static_cast<int>(std::lround(26 * (1 - t * t)));
            c.fillRect(x, horizon - h, 1, h, mix(pal::GRASS, pal::INK, 0.45));
        }
        // The island is 25 pixels high at x = 1100, so a trunk starting 24 above the horizon is
        // rooted in it.
        c.line(1100, horizon - 24, 1106, horizon - 60, mix(pal::DIRT_DARK, pal::INK, 0.3));
        for (int k = -2; k <= 2; ++k) c.line(1106, horizon - 60, 1106 + k * 9, horizon - 52 + std::abs(k) * 3, mix(pal::GRASS, pal::INK, 0.3));
    } else if (layer == FAR) {
        // the swell's streaks
        for (int y = horizon + 14; y < H; y += 16)
            for (int x = (y * 7) % 40; x < W - 20; x += 64) c.fillRect(x, y, 14, 1, mix(pal::EXIT, pal::HERO, 0.4));
    } else {
        // breaking waves along the bottom
        const std::vector<Swell> swell{{8, 6, 0.0}, {3, 4, 1.2}};
        ridge(c, 70, swell, mix(pal::HERO_DARK, pal::INK, 0.25), pal::WHITE);
        for (int x = 0; x < W; ++x) {
            const int top = H - ridgeHeight(x, 70, swell);
            // Marks the first 4 columns in each 20, just below the two rim rows. 640 is a multiple
            // of 20, so the foam also repeats across the seam.
            if ((x / 4) % 5 == 0) c.set(x, top + 3, mix(pal::WHITE, pal::EXIT, 0.4));
        }
    }
    return c;
}

using Painter = Canvas (*)(Layer);
struct Entry {
    const char* name;
    Painter paint;
};
// A row's position fixes its ids: dawn has 940 to 942, sea 952 to 954. Add new rows at the end,
// since an insertion shifts the ids of the rows after it.
constexpr Entry PAINTED[] = {{"dawn", dawn}, {"cave", cave}, {"dusk", dusk}, {"snow", snow}, {"sea", sea}};

}  // namespace

const std::vector<Backdrop>& backdrops() {
    static const std::vector<Backdrop> table = [] {
        std::vector<Backdrop> t{{"night", {41, 54, 111}, {{129, "Sky"}}}};
        for (int i = 0; i < static_cast<int>(std::size(PAINTED)); ++i) {
            // The corner shows the top colour of the sky's gradient, as no painter puts anything
            // else there. backdropPicture reads PAINTED and not this table, so the call does not
            // re-enter the initialisation.
            const Color top = backdropPicture(idOf(i, SKY)).get(0, 0);
            t.push_back({PAINTED[i].name,
                         {static_cast<int>((top >> 16) & 255), static_cast<int>((top >> 8) & 255), static_cast<int>(top & 255)},
                         {{idOf(i, SKY), "Sky"}, {idOf(i, FAR), "Far"}, {idOf(i, NEAR), "Near"}}});
        }
        return t;
    }();
    return table;
}

// The name must match exactly. The pointer leads into the static table, so the caller does not own
// it.
const Backdrop* backdropNamed(const std::string& name) {
    for (const Backdrop& b : backdrops())
        if (b.name == name) return &b;
    return nullptr;
}

std::string backdropNames() {
    std::string out;
    for (const Backdrop& b : backdrops()) out += (out.empty() ? "" : ", ") + b.name;
    return out;
}

std::vector<BackgroundDef> backdropBackgrounds() {
    std::vector<BackgroundDef> out;
    for (int i = 0; i < static_cast<int>(std::size(PAINTED)); ++i)
        for (Layer l : {SKY, FAR, NEAR})
            out.push_back({idOf(i, l), std::string(PAINTED[i].name) + (l == SKY ? " Sky" : l == FAR ? " Far" : " Near"), 0, 0,
                           0, SCROLL[l], 0, {0}, true});
    return out;
}

bool isBackdropBackground(int id) { return id >= FIRST_ID && id < FIRST_ID + 3 * static_cast<int>(std::size(PAINTED)); }

// An id outside the range yields a 640 x 480 canvas with nothing drawn on it. Otherwise the
// quotient picks the painter and the remainder the layer: 945 gives k = 5, so row 1 and NEAR.
Canvas backdropPicture(int id) {
    if (!isBackdropBackground(id)) return Canvas(W, H);
    const int k = id - FIRST_ID;
    return PAINTED[k / 3].paint(static_cast<Layer>(k % 3));
}

}  // namespace quarvel::datagen
