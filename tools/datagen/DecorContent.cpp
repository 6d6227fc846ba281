/*
 * Adds the decorations to a data set: their sprites, actor types, behaviours and groups, and the
 * code that paints their frames. addDecor appends the table rows; addDecorArt wraps the set's
 * spriteArt so that sprites from here go to decorFrame and others to the function that was there
 * before. The two halves meet in the sprite id, which is the actor type's id plus 1, and in the
 * animation names, from which decorFrame reads pose and direction. A new decoration therefore
 * needs its sprite, its type, a case in decorFrame and an entry in isDecorSprite.
 */
#include "tools/datagen/DecorContent.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/DataSet.h"
#include "tools/datagen/GameArt.h"
#include "tools/datagen/Levels.h"

namespace quarvel::datagen {

namespace {

namespace pal = palette;
namespace ty = decor_types;
namespace be = decor_behaviors;

// Used for the birds' bodies, for their sensors and in the colliding pair addDecor registers; all
// three have to name the same group.
constexpr int BIRD_GROUP = 12;
constexpr Color FEATHER = rgb(40, 36, 52), FEATHER_LIGHT = rgb(86, 80, 110), BEAK = rgb(255, 205, 117),
                WING = rgb(120, 70, 140), WING_LIGHT = rgb(190, 120, 200), PAPER = rgb(250, 240, 210);
using pal::WOOD, pal::WOOD_DARK;

AnimationDef anim(int id, const std::string& name, int w, int h, int frames, int duration, bool loop,
                  std::vector<ShapeDef> shapes = {}) {
    // The frames lie in a single row (across = frames, down = 1) and share one duration: 4 frames
    // at 80 give {80, 80, 80, 80}. The fields are filled by position, so this depends on
    // AnimationDef's order.
    return {id, name, w, h, frames, frames, 1, loop, false, std::vector<int>(static_cast<std::size_t>(frames), duration),
            std::move(shapes)};
}

// A sensor circle of radius r around the centre of a w x h frame, in group `gid`.
ShapeDef sensorAround(int w, int h, int r, int gid) {
    // The text is radius, left, top of the circle's bounding box. A circle larger than the frame
    // gets negative offsets: r = 48 on 32 x 32 gives (32 - 96) / 2, so "48,-32,-32".
    return {"circle", 0, gid, true, std::to_string(r) + "," + std::to_string((w - 2 * r) / 2) + "," +
                                        std::to_string((h - 2 * r) / 2)};
}

std::vector<SpriteDef> decorSprites() {
    std::vector<SpriteDef> t;
    // The raven's fright distance is its sensor's radius: 48 px from its centre.
    const ShapeDef fright = sensorAround(32, 32, 48, BIRD_GROUP);
    // Animation ids count up in the order of adding: idle_left 0, fly_left 1, idle_right 2,
    // fly_right 3, idle 4. The default animation, 0, is thus idle_left.
    SpriteDef raven{ty::RAVEN + 1, "Raven", 0, 0, {}};
    int id = 0;
    for (const char* side : {"left", "right"}) {
        raven.animations.push_back(anim(id++, std::string("idle_") + side, 32, 32, 4, 300, true, {fright}));
        raven.animations.push_back(anim(id++, std::string("fly_") + side, 32, 32, 3, 90, true, {fright}));
    }
    // A name without a side: decorFrame looks for the ending "right", so this one faces left.
    raven.animations.push_back(anim(id++, "idle", 32, 32, 4, 300, true, {fright}));
    t.push_back(raven);
    const ShapeDef flutter = sensorAround(32, 32, 64, BIRD_GROUP);
    t.push_back({ty::CREATURE + 1, "Fluttering Creature", 0, 0,
                 {anim(0, "idle", 32, 32, 2, 500, true, {flutter}), anim(1, "fly", 32, 32, 4, 70, true, {flutter})}});
    for (auto [id, name] : {std::pair{ty::HINT, "Hint"}, {ty::HINT_SIDES, "Hint A D"}})
        t.push_back({id + 1, name, 0, 0, {anim(0, "show", 96, 32, 4, 80, false), anim(1, "hide", 96, 32, 4, 80, false)}});
    SpriteDef arrow{ty::ARROW + 1, "Arrow", 0, 0, {}};
    id = 0;
    // These one-letter names are what arrowShape compares with, and "l" is also the default of the
    // arrow behaviour's anim attribute.
    for (const char* d : {"l", "r", "u", "d"}) arrow.animations.push_back(anim(id++, d, 32, 32, 1, 0, true));
    t.push_back(arrow);
    t.push_back({ty::PLATE + 1, "Plate", 0, 0, {anim(0, "idle", 96, 32, 1, 0, true)}});
    // The zone covers the whole cell. Its group is -1000, the body's own, so it follows the sign's
    // actor type, whereas the birds' sensors name their group outright.
    const ShapeDef signZone{"poly", 0, -1000, true, "4,0,0,32,0,32,32,0,32"};
    t.push_back({ty::LABEL_SIGN + 1, "Labelled Sign", 0, 0, {anim(0, "idle", 32, 32, 1, 0, true, {signZone})}});
    return t;
}

// Rows: type, field, display name, default (none: nullptr, no value written).
struct AttrRow {
    const char* type;
    const char* field;
    const char* display;
    const char* value;
};

BehaviorDef behavior(int id, const char* name, const char* cls, std::vector<AttrRow> rows) {
    BehaviorDef b{id, name, cls, "actor", false, {}};
    int n = 0;
    // Attribute ids are row numbers, so a row put in the middle renumbers those after it. A null
    // value clears hasDefault, while "" keeps it set with an empty text.
    for (const AttrRow& r : rows) b.attributes.push_back({r.type, n++, r.field, r.display, false, r.value != nullptr, r.value ? r.value : ""});
    return b;
}

// Built anew on each call: decorActorTypes takes the defaults for its snippets from one copy and
// addDecor appends another, so the list must not depend on anything that changes between calls.
std::vector<BehaviorDef> decorBehaviors() {
    return {
        behavior(be::BIRD, "Bird", "scripts.Bird", {}),
        behavior(be::MOUSE_FLY, "MouseFly", "scripts.MouseFly", {}),
        // Hand-written: named by its fields. A hint without a region never shows.
        behavior(be::SHOW_HINT, "ShowHint", "scripts.ShowHint",
                 {{"region", "LabelRegion", "LabelRegion", nullptr},
                  {"text", "ControlListToHide", "ControlListToHide", ""},
                  {"int", "ShowCount", "ShowCount", "0"},
                  {"number", "HideAfter", "HideAfter", "0"},
                  {"boolean", "HideIfAway", "HideIfAway", "false"},
                  {"number", "ShowDelay", "ShowDelay", "0"},
                  {"number", "HideDelay", "HideDelay", "0"}}),
        behavior(be::SHOW_LABEL, "showLabelOnTop", "scripts.Design_98_98_showLabelOnTop",
                 {{"number", "_recordTime", "recordTime", "0"},
                  {"boolean", "_playerHere", "playerHere", "false"},
                  {"text", "_Label", "Label", ""},
                  {"number", "_X", "X", "-8"},
                  {"number", "_Y", "Y", "-32"},
                  {"font", "_font", "font", "271"},  // readable where a level names none
                  {"boolean", "_playerWasHere", "playerWasHere", "false"}}),
        behavior(be::ARROW, "arrow", "scripts.Design_80_80_arrow", {{"text", "_anim", "anim", "l"}}),
        behavior(be::PLATE, "Plate", "scripts.Design_75_75_Plate",
                 {{"text", "_text", "text", ""}, {"number", "_alignLeft", "alignLeft", "6"}, {"number", "_alignTop", "alignTop", "6"}}),
    };
}

std::vector<ActorTypeDef> decorActorTypes() {
    std::vector<ActorTypeDef> t;
    const std::vector<BehaviorDef> behaviors = decorBehaviors();
    // Works on its own copy of the type and replaces its snippets. A behaviour id that is not in
    // the list leaves them as they were.
    const auto withBehavior = [&](ActorTypeDef type, int behaviorID) {
        for (const BehaviorDef& b : behaviors)
            if (b.id == behaviorID) type.snippets = {snippetWithDefaults(b)};
        return type;
    };
    // Moved by tweens, touched through their sensors.
    for (auto [id, name, beh] : {std::tuple{ty::RAVEN, "Raven", be::BIRD}, {ty::CREATURE, "Fluttering Creature", be::MOUSE_FLY}}) {
        // Body type "1" is kinematic, and the sprite is id + 1 as in decorSprites.
        ActorTypeDef bird{id, name, 0, id + 1, BIRD_GROUP, "1", true};
        bird.ignoreGravity = true;
        t.push_back(withBehavior(bird, beh));
    }
    // Pictures: a still body in "Actors", which the player does not touch (an
    // actor without physics would start no behaviours).
    for (auto [id, name, beh] : {std::tuple{ty::HINT, "Hint", be::SHOW_HINT}, {ty::HINT_SIDES, "Hint A D", be::SHOW_HINT},
                                 {ty::ARROW, "Arrow", be::ARROW}, {ty::PLATE, "Plate", be::PLATE}}) {
        ActorTypeDef deco{id, name, 0, id + 1, 3, "0", true};
        deco.ignoreGravity = true;
        t.push_back(withBehavior(deco, beh));
    }
    // Kept out of the loop above for its group: addDecor pairs SIGNS_GROUP with group 0, which the
    // sign's sensor zone relies on.
    ActorTypeDef sign{ty::LABEL_SIGN, "Labelled Sign", 0, ty::LABEL_SIGN + 1, SIGNS_GROUP, "0", true};
    sign.ignoreGravity = true;
    t.push_back(withBehavior(sign, be::SHOW_LABEL));
    return t;
}

// --- art ---

void ravenShape(Canvas& c, bool right, bool flying, int frame) {
    // px mirrors an offset about the middle column, so one set of numbers serves both sides: px(6)
    // is 22 facing right and 10 facing left.
    const int dir = right ? 1 : -1, cx = 16;
    const auto px = [&](int dx) { return cx + dir * dx; };
    // body and head
    c.fillCircle(cx, 22, 7, FEATHER);
    c.fillCircle(px(6), 15, 4.5, FEATHER);
    c.set(px(7), 14, pal::WHITE);
    for (int i = 0; i < 4; ++i) c.fillRect(std::min(px(10), px(10 + i)), 16 + i / 2, 1, 1, BEAK);
    c.line(px(-6), 24, px(-12), 27, FEATHER);
    if (flying) {
        // Rows count downwards, so the negative lift is the raised wing: over the three frames the
        // first line ends at row 11, 20 and 26.
        const int lift = frame % 3 == 0 ? -9 : frame % 3 == 1 ? 0 : 6;
        c.line(cx - 2, 20, px(-8), 20 + lift, FEATHER_LIGHT);
        c.line(cx - 1, 20, px(-10), 21 + lift, FEATHER_LIGHT);
        c.line(cx, 21, px(-9), 22 + lift, FEATHER);
    } else {
        c.line(cx - 1, 29, cx - 2, 31, BEAK), c.line(cx + 2, 29, cx + 3, 31, BEAK);
        c.fillRect(cx - 5, 20, 8, 2, FEATHER_LIGHT);
        // a head bob on the third frame
        if (frame == 2) c.fillRect(px(9), 17, 2, 1, BEAK);
    }
}

void creatureShape(Canvas& c, bool flying, int frame) {
    // It hangs from the top of its cell, wings folded; in flight they beat.
    c.fillCircle(16, 9, 5, WING);
    c.set(14, 8, pal::WHITE), c.set(18, 8, pal::WHITE);
    // Wing tips end at row 8 + beat: 12 and 3 in turn while flying, 10 at rest.
    const int beat = flying ? (frame % 2 ? -5 : 4) : 2;
    for (int s : {-1, 1}) {
        c.line(16 + s * 4, 8, 16 + s * 13, 8 + beat, WING_LIGHT);
        c.line(16 + s * 4, 10, 16 + s * 12, 10 + beat, WING);
        c.line(16 + s * 12, 10 + beat, 16 + s * 8, 13, WING);
    }
    // Joins the resting body, whose top is at row 4, to the upper edge of the cell.
    if (!flying) c.line(16, 0, 16, 3, WING);
}

void arrowShape(Canvas& c, const std::string& d) {
    c.fillRect(4, 4, 24, 24, WOOD);
    c.frameRect(4, 4, 24, 24, WOOD_DARK);
    // the arrow pointing right, then turned
    Canvas a(32, 32);
    a.fillRect(9, 14, 10, 4, pal::WHITE);
    for (int i = 0; i < 6; ++i) a.fillRect(19 + i, 10 + i, 1, 12 - 2 * i, pal::WHITE);
    // Goes through the target pixels and looks up where each comes from, so a turn leaves no
    // holes. The tip is at source column 24: for "u", sx = 31 - y puts it at row 7, for "d", sx =
    // y puts it at row 24. Any other name keeps it pointing right.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int sx = x, sy = y;
            if (d == "l") sx = 31 - x;
            else if (d == "u") sx = 31 - y, sy = x;
            else if (d == "d") sx = y, sy = 31 - x;
            // Untouched pixels of the helper canvas are 0 and leave the wood showing.
            if (a.get(sx, sy)) c.set(x, y, a.get(sx, sy));
        }
    // The post is added after turning, so it stays at the bottom for every direction.
    c.fillRect(15, 28, 2, 4, WOOD_DARK);
}

// The letters of the gravity keys, 5 x 7.
const char* keyGlyph(char key) {
    // hintShape reads row gy, column gx at gy * 5 + gx, so each text must hold exactly 35
    // characters. Any key without a case is drawn as D.
    switch (key) {
        case 'W': return "1...11...11...11.1.11.1.111.111...1";
        case 'S': return ".111.1...11.....111.....11...1.111.";
        case 'A': return ".111.1...11...1111111...11...11...1";
        default: return "1111.1...11...11...11...11...11111.";  // D
    }
}

void hintShape(Canvas& c, double open, const char* keys) {
    // A speech bubble with the two keys it teaches drawn in it, each a key cap
    // with its letter; it grows while showing.
    const int w = static_cast<int>(std::lround(92 * open)), h = static_cast<int>(std::lround(24 * open));
    // Too small for a frame with paper inside. The four-frame animations stay above this: their
    // smallest step, 0.25, gives 23 x 6.
    if (w < 4 || h < 4) return;
    const int x = (96 - w) / 2, y = (26 - h) / 2;
    c.fillRect(x, y, w, h, PAPER);
    c.frameRect(x, y, w, h, pal::INK);
    for (int i = 0; i < 4; ++i) c.fillRect(44 + i, 26 + i, 8 - 2 * i, 1, pal::INK);
    // The keys appear only on the fully open bubble. The test needs open to reach exactly 1, which
    // quarters do in floating point; a frame count that is not a power of two may round.
    if (open < 1) return;
    for (int k = 0; k < 2; ++k) {
        const int kx = 24 + k * 30, ky = 4;
        c.fillRect(kx, ky, 18, 18, pal::STONE), c.frameRect(kx, ky, 18, 18, pal::INK);
        c.fillRect(kx + 1, ky + 16, 16, 1, pal::INK);  // the cap's lower edge
        const char* g = keyGlyph(keys[k]);
        for (int gy = 0; gy < 7; ++gy)
            for (int gx = 0; gx < 5; ++gx)
                if (g[gy * 5 + gx] == '1') c.fillRect(kx + 4 + gx * 2, ky + 1 + gy * 2, 2, 2, pal::INK);
    }
}

Canvas decorFrame(int spriteID, const std::string& name, int frame, int frames, int fw, int fh) {
    Canvas c(fw, fh);
    // Runs up to 1 on the last frame: 0.25, 0.5, 0.75, 1 for four. Hiding uses 1 - t + 1 / frames,
    // the same steps backwards, so it starts from the full bubble.
    const double t = frames > 1 ? static_cast<double>(frame + 1) / frames : 1;
    switch (spriteID - 1) {
        case ty::RAVEN:
            ravenShape(c, name.ends_with("right"), name.starts_with("fly"), frame);
            break;
        case ty::CREATURE: creatureShape(c, name == "fly", frame); break;
        case ty::HINT: hintShape(c, name == "show" ? t : 1 - t + 1.0 / frames, "WS"); break;
        case ty::HINT_SIDES: hintShape(c, name == "show" ? t : 1 - t + 1.0 / frames, "AD"); break;
        case ty::ARROW: arrowShape(c, name); break;
        case ty::PLATE:
            c.fillRect(0, 0, fw, 22, WOOD_DARK);
            c.fillRect(2, 2, fw - 4, 18, WOOD);
            c.fillRect(4, 3, fw - 8, 16, WOOD_DARK);
            c.fillRect(fw / 2 - 1, 22, 2, fh - 22, WOOD_DARK);
            break;
        case ty::LABEL_SIGN:
            // The post comes first, so the board covers its top two rows.
            c.fillRect(15, 14, 3, 18, WOOD_DARK);
            c.fillRect(6, 4, 20, 12, WOOD);
            c.frameRect(6, 4, 20, 12, WOOD_DARK);
            c.fillRect(15, 6, 2, 5, pal::WHITE), c.fillRect(15, 12, 2, 2, pal::WHITE);
            break;
        default: break;
    }
    return c;
}

// Must name the same types as decorFrame's cases: a type left out here is sent to the earlier
// spriteArt instead.
bool isDecorSprite(int spriteID) {
    for (int type : {ty::RAVEN, ty::CREATURE, ty::HINT, ty::HINT_SIDES, ty::ARROW, ty::PLATE, ty::LABEL_SIGN})
        if (spriteID == type + 1) return true;
    return false;
}

template <class T>
void appendAll(std::vector<T>& to, std::vector<T> more) {
    // The list is taken by value, so its elements can be moved out without touching anything of
    // the caller's.
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

// Appends without looking for entries already there, so a second call on the same set would double
// each row.
void addDecor(DataSet& s) {
    appendAll(s.sprites, decorSprites());
    appendAll(s.actorTypes, decorActorTypes());
    appendAll(s.behaviors, decorBehaviors());
    s.groups.push_back({SIGNS_GROUP, "Signs"});
    // The braced list needs no type: T is deduced from collidingGroups alone.
    appendAll(s.collidingGroups, {{0, BIRD_GROUP}, {0, SIGNS_GROUP}});
}

void addDecorArt(DataSet& s) {
    // Call this once the set's own spriteArt is in place: it is copied here, and assigning
    // spriteArt later would drop the wrapper. The copy is also what keeps the lambda from calling
    // itself. If it was empty, asking for a sprite not from here throws std::bad_function_call.
    auto art = s.spriteArt;
    s.spriteArt = [art](const SpriteDef& sp, const AnimationDef& a, int f) {
        if (isDecorSprite(sp.id)) return decorFrame(sp.id, a.name, f, a.frames, a.frameWidth, a.frameHeight);
        return art(sp, a, f);
    };
}

}  // namespace quarvel::datagen
