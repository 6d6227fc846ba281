/*
 * Turns a DataSet into the XML lists, images, fonts and sounds of an asset folder and hands each
 * finished file to an Output. An XML writer builds its pugixml document in memory and writes it in
 * one go at the end. The resource writers meet through ids alone: resources.xml names sprite 7
 * with animation 0, and the image writer draws the same pair into sprite-7-0.png. Pictures and the
 * game attributes come from callbacks held by the set, which is only read here. The lookups at the
 * end resolve ids by a linear search.
 */
#include "tools/datagen/GameData.h"

#include <algorithm>
#include <functional>

#include <pugixml.hpp>

#include "tools/datagen/Art.h"
#include "tools/datagen/Autotiles.h"
#include "tools/datagen/Content.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Scenes.h"
#include "tools/datagen/Xml.h"

namespace quarvel::datagen {

namespace {

// Recurses into nested containers. inList describes the parent, not the item: it decides whether a
// child is identified by its position or by its key.
void writeItems(pugi::xml_node parent, const std::vector<Item>& items, bool inList) {
    for (const Item& it : items) {
        // The kind becomes the element name as it stands, so it has to be a valid XML name; an
        // empty kind stands for a plain item.
        const char* node = it.kind.empty() ? "item" : it.kind.c_str();
        Attrs a;
        // A list entry loses its key and a map entry its order number, because one of the two is
        // written and the other dropped.
        if (inList) a.push_back({"order", num(it.order)});
        else a.push_back({"key", it.key});
        a.push_back({"value", it.value});
        pugi::xml_node n = add(parent, node, a);
        // Children of any other kind are not written. The flag is worked out anew at each level,
        // so a map inside a list goes back to keys.
        if (it.kind == "list" || it.kind == "map") writeItems(n, it.children, it.kind == "list");
    }
}

}  // namespace

// The snippets element is added before the loop, so a parent without snippets still gets an empty
// one.
void writeSnippets(pugi::xml_node parent, const std::vector<Snippet>& snippets) {
    pugi::xml_node list = add(parent, "snippets");
    for (const Snippet& s : snippets) {
        pugi::xml_node sn = add(list, "snippet", {{"id", s.id}, {"enabled", flag(s.enabled)}});
        for (const Value& v : s.values) {
            Attrs a = {{"id", v.id}, {"val", v.val}};
            // The list attribute hangs on the items, not on v.list: a list value with no items is
            // written with id and val alone.
            if (!v.items.empty()) a.push_back({"list", num(v.list)});
            // A list value of 1 means ordered entries; any other value writes the items by key.
            writeItems(add(sn, "attribute", a), v.items, v.list == 1);
        }
    }
}

// Each section element is added before its loop and so stays in the document, empty, when the set
// has nothing for it.
void writeGameFile(Output& out, const DataSet& set) {
    pugi::xml_document doc;
    pugi::xml_node game = add(doc, "game",
                              {{"name", "Vextorra"}, {"width", "640"}, {"height", "480"}, {"awidth", "640"},
                               {"aheight", "480"}, {"scale", "1"}, {"defaultSceneID", num(set.firstScene)}});

    // Tile outlines: a point (px, py) of a 32 x 32 tile is written as
    // ((px - 16) / 31, (py - 16) / 31), which the reader's factor 3.1 turns into
    // physics units around the tile's centre.
    pugi::xml_node collisions = add(game, "collisions");
    // With the formula above, an outline at the tile's edges, pixels 0 and 32, runs from -16/31 to
    // 16/31, about -0.516 to 0.516.
    for (const TileShapeDef& s : set.tileShapes) {
        std::string pts;
        for (const auto& [px, py] : s.pixels) {
            // The separator goes before each point but the first, so the text has no trailing "#",
            // unlike the atlas members below, which end in a comma.
            if (!pts.empty()) pts += "#";
            pts += num((px - 16) / 31.0) + "," + num((py - 16) / 31.0);
        }
        add(collisions, "shape", {{"id", num(s.id)}, {"name", s.name}, {"pts", pts}});
    }

    pugi::xml_node atl = add(game, "atlases");
    for (const AtlasDef& a : set.atlases) {
        std::string members;
        // The comma follows each number, the last one too: members 3 and 5 give "3,5,". levelScene
        // writes a scene's atlasMembers in the same form.
        for (int m : a.members) members += std::to_string(m) + ",";
        Attrs attrs = {{"id", num(a.id)}, {"name", a.name}, {"members", members}};
        // One flag picks one attribute, so allScenes and start never stand together on an atlas.
        // a.start is read for StartOnly alone.
        switch (a.flag) {
            case AtlasDef::Flag::AllScenes: attrs.push_back({"allScenes", "true"}); break;
            case AtlasDef::Flag::NotAllScenes: attrs.push_back({"allScenes", "false"}); break;
            case AtlasDef::Flag::StartOnly: attrs.push_back({"start", flag(a.start)}); break;
        }
        add(atl, "atlas", attrs);
    }

    pugi::xml_node formats = add(game, "autotileFormats");
    // The formats come from the autotile module and not from the set, so a new data set does not
    // change this section.
    for (const AutotileFormatPlan& f : autotileFormats()) {
        pugi::xml_node fn = add(formats, "format",
                                {{"name", f.name}, {"id", num(f.id)}, {"across", num(f.across)}, {"down", num(f.down)}});
        for (const AutotilePiece& p : f.pieces)
            add(fn, "corner", {{"corners", AutotileFormatPlan::cornersText(p.corners)},
                               {"flag", AutotileFormatPlan::flagText(p.masks)}});
    }

    pugi::xml_node grp = add(game, "groups");
    for (const GroupDef& g : set.groups) add(grp, "group", {{"id", num(g.id)}, {"name", g.name}});
    pugi::xml_node cg = add(game, "cgroups");
    // A pair is written once, in the direction the set gives it; the mirrored pair is not added.
    for (const auto& [a, b] : set.collidingGroups) add(cg, "pair", {{"g1", num(a)}, {"g2", num(b)}});

    // gameAttributes is an optional callback that fills the element itself; without one the
    // element is still written, but empty.
    if (set.gameAttributes) set.gameAttributes(add(game, "attributes"));
    else add(game, "attributes");

    out.write("data/game.xml", text(doc));
}

// Collects an id and a closure for each resource, sorts by id and only then runs the closures.
// Adding elements directly would leave them grouped by kind.
void writeResourceList(Output& out, const DataSet& set) {
    // Elements in ascending resource id, whatever their kind.
    std::vector<std::pair<int, std::function<void(pugi::xml_node)>>> items;

    for (const SpriteDef& s : set.sprites) {
        // The closure refers to the element inside the set, not to a copy. That holds because the
        // closures run before this function returns and the set is not changed meanwhile.
        items.push_back({s.id, [&s](pugi::xml_node root) {
            // A sprite needs at least one animation, since front() on an empty vector is
            // undefined. The sprite's size comes from the first animation, even when
            // defaultAnimation names another.
            const AnimationDef& first = s.animations.front();
            pugi::xml_node sn = add(root, "sprite",
                                    {{"id", num(s.id)}, {"name", s.name}, {"atlasID", num(s.atlas)},
                                     {"width", num(first.frameWidth)}, {"height", num(first.frameHeight)},
                                     {"defaultAnimation", num(s.defaultAnimation)}});
            for (const AnimationDef& a : s.animations) {
                // Width and height are those of the whole sheet, the origin that of one frame: 32
                // x 32 frames, 4 across and 2 down, give 128 x 64 with origin (16, 16).
                // writeResourceImages makes its canvas by the same product.
                pugi::xml_node an = add(sn, "animation",
                                        {{"id", num(a.id)}, {"name", a.name},
                                         {"width", num(a.frameWidth * a.across)}, {"height", num(a.frameHeight * a.down)},
                                         {"originx", num(a.frameWidth / 2.0)}, {"originy", num(a.frameHeight / 2.0)},
                                         {"numframes", num(a.frames)}, {"across", num(a.across)}, {"down", num(a.down)},
                                         {"loop", flag(a.loop)}, {"sync", flag(a.sync)},
                                         {"durations", joinInts(a.durations)}});
                // The shape's kind is used as the element name, so a sprite's shapes differ by tag
                // and not by an attribute.
                for (const ShapeDef& sh : a.shapes)
                    add(an, sh.kind.c_str(),
                        {{"id", num(sh.id)}, {"gid", num(sh.gid)}, {"sensor", flag(sh.sensor)}, {"data", sh.data},
                         {"fric", num(sh.fric)}, {"density", num(sh.density)}, {"rest", num(sh.rest)}});
            }
        }});
    }
    for (const ActorTypeDef& t : set.actorTypes) {
        items.push_back({t.id, [&t](pugi::xml_node root) {
            // eventsnippetid points at the entry that writeBehaviorList adds under the same
            // actorEventBehavior id. It is empty for a type without an event script, which that
            // function skips by the same test.
            pugi::xml_node an = add(root, "actor",
                                    {{"id", num(t.id)}, {"name", t.name}, {"atlasID", num(t.atlas)},
                                     {"fixedrot", flag(t.fixedRotation)}, {"bodytype", t.bodyType},
                                     {"ldamp", num(t.linearDamping)}, {"adamp", num(t.angularDamping)},
                                     {"fric", num(t.friction)}, {"rest", num(t.restitution)}, {"mass", num(t.mass)},
                                     {"inertia", num(t.inertia)}, {"ignoreg", flag(t.ignoreGravity)},
                                     {"continuous", flag(t.continuous)}, {"sprite", num(t.sprite)},
                                     {"gid", num(t.group)}, {"physicsMode", num(t.physicsMode)},
                                     {"ascale", flag(t.autoScale)}, {"pausable", flag(t.pausable)},
                                     {"eventsnippetid", t.eventScript ? num(actorEventBehavior(t.id)) : ""}});
            writeSnippets(an, t.snippets);
        }});
    }
    for (const TilesetDef& ts : set.tilesets) {
        items.push_back({ts.id, [&ts](pugi::xml_node root) {
            pugi::xml_node tn = add(root, "tileset",
                                    {{"id", num(ts.id)}, {"name", ts.name}, {"atlasID", num(ts.atlas)},
                                     {"across", num(ts.across)}, {"down", num(ts.down)}, {"tw", num(TILE)},
                                     {"th", num(TILE)}});
            for (const TileDef& t : ts.tiles) {
                // The frames attribute gets t.frame; the count t.frames does not appear here and
                // only steers which picture writeResourceImages draws.
                Attrs a = {{"id", num(t.id)}, {"collision", num(t.collision)}, {"data", t.data},
                           {"frames", num(t.frame)}, {"durations", t.durations}};
                // A negative number means no autotile, while 0 counts as a format id, so the test
                // must not become a plain truth test.
                if (t.autotile >= 0) a.push_back({"autotile", num(t.autotile)});
                if (!t.merge.empty()) a.push_back({"autotileMerge", t.merge});
                add(tn, "tile", a);
            }
        }});
    }
    for (const BackgroundDef& b : set.backgrounds) {
        items.push_back({b.id, [&b](pugi::xml_node root) {
            // A background without durations is written with numframes 0 and no durations
            // attribute; writeResourceImages still draws one picture for it.
            Attrs a = {{"id", num(b.id)}, {"name", b.name}, {"atlasID", num(b.atlas)}, {"dx", num(b.dx)},
                       {"dy", num(b.dy)}, {"xpf", num(b.xpf)}, {"ypf", num(b.ypf)},
                       {"numframes", num(static_cast<int>(b.durations.size()))}};
            if (!b.durations.empty()) a.push_back({"durations", joinInts(b.durations)});
            a.push_back({"repeats", flag(b.repeats)});
            add(root, "background", a);
        }});
    }
    for (const FontDef& f : set.fonts) {
        items.push_back({f.id, [&f](pugi::xml_node root) {
            add(root, "font", {{"id", num(f.id)}, {"name", f.name}, {"atlasID", num(f.atlas)}});
        }});
    }
    for (const SoundDef& s : set.sounds) {
        items.push_back({s.id, [&s](pugi::xml_node root) {
            // The music flag sets the element name and the stream attribute here, and the folder
            // in writeSounds.
            add(root, s.music ? "music" : "sound",
                {{"id", num(s.id)}, {"name", s.name}, {"atlasID", num(s.atlas)}, {"stream", flag(s.music)},
                 {"loop", flag(s.loop)}, {"pan", num(s.pan)}, {"volume", num(s.volume)}, {"type", "OGG"}});
        }});
    }
    // The sort is stable, so resources that share an id stay in the order they were collected,
    // sprites first and sounds last, and the output does not vary between runs.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    pugi::xml_document doc;
    pugi::xml_node root = add(doc, "data");
    for (const auto& item : items) item.second(root);
    out.write("data/resources.xml", text(doc));
}

// Writes the set's own behaviours first, then one event script per scene, then one per actor type
// that has a script.
void writeBehaviorList(Output& out, const DataSet& set) {
    pugi::xml_document doc;
    pugi::xml_node root = add(doc, "behaviors");
    // withBlocks adds three empty elements; it is set for the generated event scripts and not for
    // the set's behaviours.
    auto write = [&root](const BehaviorDef& b, bool withBlocks) {
        Attrs a = {{"id", num(b.id)}, {"name", b.name}, {"class", b.className}, {"type", b.type}};
        if (b.event) a.push_back({"attachedevent", "true"});
        pugi::xml_node bn = add(root, "behavior", a);
        for (const AttributeDef& at : b.attributes) {
            Attrs aa = {{"id", num(at.id)}, {"name", at.name}, {"fullname", at.fullName}, {"hidden", flag(at.hidden)}};
            // An empty default is still a default: hasDefault tells it apart from an attribute
            // that has none.
            if (at.hasDefault) aa.push_back({"defaultValue", at.defaultValue});
            // The attribute's type is the element name, so it has to be valid as a tag.
            add(bn, at.type.c_str(), aa);
        }
        if (withBlocks) {
            add(bn, "snippets");
            add(bn, "blocks");
            add(bn, "events");
        }
    };
    for (const BehaviorDef& b : set.behaviors) write(b, false);
    // Scenes have no flag for this, unlike actor types: scene 5 gets SceneEvents_5 with class
    // scripts.SceneEvents_5 in any case.
    for (const SceneEntry& s : set.scenes) {
        // Event scripts have no attributes of their own.
        write({sceneEventBehavior(s.id), "SceneEvents_" + std::to_string(s.id),
               "scripts.SceneEvents_" + std::to_string(s.id), "scene", true, {}},
              true);
    }
    for (const ActorTypeDef& t : set.actorTypes) {
        // Keep this test in step with eventsnippetid in writeResourceList, or a type would point
        // at a behaviour that is not listed.
        if (!t.eventScript) continue;
        write({actorEventBehavior(t.id), "ActorEvents_" + std::to_string(t.id),
               "scripts.ActorEvents_" + std::to_string(t.id), "actor", true, {}},
              true);
    }
    out.write("data/behaviors.xml", text(doc));
}

// The scenes keep the order of the table and are not sorted by id as the resources are.
void writeSceneList(Output& out, const DataSet& set) {
    pugi::xml_document doc;
    pugi::xml_node root = add(doc, "scenes");
    for (const SceneEntry& s : set.scenes) add(root, "scene", {{"id", num(s.id)}, {"name", s.name}});
    out.write("data/scenes.xml", text(doc));
}

void writeResourceImages(Output& out, const DataSet& set) {
    for (const SpriteDef& s : set.sprites) {
        for (const AnimationDef& a : s.animations) {
            Canvas sheet(a.frameWidth * a.across, a.frameHeight * a.down);
            // Frames fill the sheet row by row: with 4 across, frame 6 goes to column 2, row 1.
            // Cells after the last frame stay as the new canvas has them.
            for (int f = 0; f < a.frames; ++f)
                sheet.blit(set.spriteArt(s, a, f),
                           (f % a.across) * a.frameWidth, (f / a.across) * a.frameHeight);
            out.image("sprite-" + std::to_string(s.id) + "-" + std::to_string(a.id) + ".png", sheet);
        }
    }
    for (const TilesetDef& ts : set.tilesets) {
        const std::string base = "tileset-" + std::to_string(ts.id);
        out.image(base + ".png", tileSheet(ts.across, ts.down, [&](int f) { return set.tileArt(ts, f); }));
        for (const TileDef& t : ts.tiles) {
            const std::string name = base + "-" + std::to_string(t.id) + ".png";
            // A tile with a known autotile format gets the autotile picture. One without a format,
            // or whose format is not found, gets a strip if it has several frames; a single-frame
            // tile gets no file beside the sheet.
            if (const AutotileFormatPlan* f = t.autotile >= 0 ? findAutotileFormat(t.autotile) : nullptr)
                out.image(name, autotileImage(f->id, f->across, f->down, t.frames));
            else if (t.frames > 1)
                out.image(name, animatedTileStrip(t.id, t.frames));
        }
    }
    for (const BackgroundDef& b : set.backgrounds) {
        // At least one picture is drawn, as a still background has no durations to count.
        const int frames = std::max<int>(1, static_cast<int>(b.durations.size()));
        for (int f = 0; f < frames; ++f)
            out.image("background-" + std::to_string(b.id) + "-" + std::to_string(f) + ".png", set.backgroundArt(b, f));
    }
}

void writeFonts(Output& out, const DataSet& set) {
    // The default font: white dots of one pixel, directly under graphics/.
    FontFiles def = makeFont("Default", FontStyle{}, 1, "default-font.png");
    out.write("graphics/default-font.fnt", def.description);
    out.write("graphics/default-font.png", def.image.png());
    for (const FontDef& f : set.fonts) {
        const std::string base = "font-" + std::to_string(f.id);
        // Both sizes name the same image file in their descriptions; which one is meant depends on
        // the 1x or 2x folder it lies in.
        FontFiles one = makeFont(f.name, f.style, 1, base + ".png");
        FontFiles two = makeFont(f.name, f.style, 2, base + ".png");
        out.scaledText(base + ".fnt", one.description, two.description);
        out.write("graphics/1x/" + base + ".png", one.image.png());
        out.write("graphics/2x/" + base + ".png", two.image.png());
    }
}

void writeSounds(Output& out, const DataSet& set) {
    for (const SoundDef& s : set.sounds) {
        // The id goes into the synthesis and the encoder as well as the file name, so renumbering
        // a sound may change its bytes too.
        const auto samples = synthesize(s.tune, static_cast<std::uint32_t>(s.id));
        const auto bytes = encodeOgg(samples, s.name, s.id);
        const std::string rel = std::string(s.music ? "music" : "sfx") + "/sound-" + std::to_string(s.id) + ".ogg";
        // No bytes means that encoding failed. The error is recorded and the loop goes on, so one
        // run reports all sounds that fail.
        if (bytes.empty()) out.fail("cannot encode " + rel);
        else out.write(rel, bytes);
    }
}

// Needs no data set: the two pictures are drawn in four fixed scales, with the scale in the file
// name except for 1.
void writeJoystickImages(Output& out) {
    const struct {
        const char* suffix;
        double scale;
    } scales[] = {{"", 1.0}, {"@1.5x", 1.5}, {"@2x", 2.0}, {"@4x", 4.0}};
    for (const auto& s : scales) {
        out.write(std::string("data/outer-joystick") + s.suffix + ".png", joystickImage(true, s.scale).png());
        out.write(std::string("data/inner-joystick") + s.suffix + ".png", joystickImage(false, s.scale).png());
    }
}


// The pointer leads into actorTypes and holds only while that vector is unchanged. If an id occurs
// twice, the first one is found.
const ActorTypeDef* DataSet::findActorType(int id) const {
    for (const auto& a : actorTypes)
        if (a.id == id) return &a;
    return nullptr;
}

// Null for an unknown id, as with findActorType, and valid under the same condition.
const TilesetDef* DataSet::findTileset(int id) const {
    for (const auto& t : tilesets)
        if (t.id == id) return &t;
    return nullptr;
}

// An unknown type also gives 0, so the result does not tell it from a type whose group is 0.
int DataSet::typeGroup(int type) const {
    const ActorTypeDef* t = findActorType(type);
    return t ? t->group : 0;
}

}  // namespace quarvel::datagen
