// Images, fonts and sounds: every file a resource names exists in both image
// folders and decodes at the sizes the readers expect; fonts' glyphs lie in
// their images; sounds are Ogg files SDL_mixer loads.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <optional>

#include "platform/assets/Assets.h"
#include "tests/tools/datagen/AssetFolder.h"

namespace fs = std::filesystem;
using namespace datagentest;

namespace {

// A file that is absent gives an empty result without being read. Callers test only whether there
// is an image, so a missing file and one that does not decode are reported alike.
std::optional<platform::Image> image(const fs::path& p) {
    if (!fs::exists(p)) return std::nullopt;
    return platform::decodeImage(readBytes(p));
}

class MediaFiles : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the resource list is parsed afresh and `images`
    // starts at 0 every time. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(parse(assets() / "data" / "resources.xml", resources, error)) << error;
    }

    // The image at scale 1 has the size given; the one at scale 2 twice it.
    void expectImage(const std::string& name, int w, int h) {
        SCOPED_TRACE(name);
        auto one = image(assets() / "graphics" / "1x" / name);
        auto two = image(assets() / "graphics" / "2x" / name);
        // An ASSERT in a helper leaves only the helper. The calling test goes on to the next
        // image, and this one is not counted.
        ASSERT_TRUE(one) << "missing or unreadable at 1x";
        ASSERT_TRUE(two) << "missing or unreadable at 2x";
        EXPECT_EQ(one->width, w);
        EXPECT_EQ(one->height, h);
        EXPECT_EQ(two->width, 2 * w);
        EXPECT_EQ(two->height, 2 * h);
        // Counts calls, not distinct names, and counts an image of the wrong size too. Two
        // resources sharing one file would make the total too high for the comparison with the
        // folder.
        ++images;
    }

    // Owns the parsed tree. The xml_node values in the tests are only handles into it.
    pugi::xml_document resources;
    int images = 0;
};

}  // namespace

TEST_F(MediaFiles, SpriteTileAndBackgroundImagesHaveTheirSizes) {
    pugi::xml_node root = resources.document_element();
    for (pugi::xml_node s : root.children("sprite"))
        for (pugi::xml_node a : s.children())
            expectImage("sprite-" + std::string(s.attribute("id").value()) + "-" + a.attribute("id").value() + ".png",
                        a.attribute("width").as_int(), a.attribute("height").as_int());

    pugi::xml_document game;
    std::string error;
    ASSERT_TRUE(parse(assets() / "data" / "game.xml", game, error));
    // Maps an autotile format's id to the width and height of its block, in tiles. The formats are
    // in game.xml, while the tiles that refer to them are in resources.xml.
    std::map<int, std::pair<int, int>> blocks;
    for (pugi::xml_node f : game.document_element().child("autotileFormats").children())
        blocks[f.attribute("id").as_int()] = {f.attribute("across").as_int(), f.attribute("down").as_int()};

    for (pugi::xml_node ts : root.children("tileset")) {
        const std::string id = ts.attribute("id").value();
        const int tw = ts.attribute("tw").as_int(), th = ts.attribute("th").as_int();
        expectImage("tileset-" + id + ".png", ts.attribute("across").as_int() * tw, ts.attribute("down").as_int() * th);
        for (pugi::xml_node t : ts.children()) {
            // A tile has as many frames as its list of durations has entries.
            const int frames = static_cast<int>(ints(t.attribute("durations").value()).size());
            const std::string name = "tileset-" + id + "-" + t.attribute("id").value() + ".png";
            if (t.attribute("autotile")) {
                const auto [across, down] = blocks.at(t.attribute("autotile").as_int());
                // The frames' blocks lie side by side. For example, 4 frames of a block 2 tiles
                // across and 3 down, with tiles of 16 x 16, need an image of 128 x 48. An id that
                // game.xml does not define makes at() throw above.
                expectImage(name, frames * across * tw, down * th);
            } else if (frames > 1) {
                // An animated plain tile is a strip one tile high. A plain tile with a single
                // frame gets no image of its own here.
                expectImage(name, frames * tw, th);
            }
        }
    }
    for (pugi::xml_node b : root.children("background")) {
        // pugixml reads a missing attribute as 0, so a background without numframes counts as one
        // frame.
        const int frames = std::max(1, b.attribute("numframes").as_int());
        for (int f = 0; f < frames; ++f) {
            const std::string name = "background-" + std::string(b.attribute("id").value()) + "-" + std::to_string(f) + ".png";
            auto one = image(assets() / "graphics" / "1x" / name);
            ASSERT_TRUE(one) << name;
            // No size is read from the background's resource, so the image at scale 1 serves as
            // its own measure. What this really checks is that the one at scale 2 is twice as
            // large.
            expectImage(name, one->width, one->height);
        }
    }
    // Every image of the scale folders belongs to a resource (fonts are checked apart).
    int files = 0;
    for (const std::string& f : listFiles(assets() / "graphics" / "1x"))
        files += f.ends_with(".png") && !f.starts_with("font-");
    // expectImage has already caught missing files. This comparison finds the opposite, an image
    // in the 1x folder that no resource uses.
    EXPECT_EQ(images, files);
}

TEST_F(MediaFiles, EveryImageFileDecodes) {
    for (const std::string& f : listFiles(assets()))
        if (f.ends_with(".png")) {
            EXPECT_TRUE(image(assets() / f)) << f;
        }
}

TEST_F(MediaFiles, JoystickImagesExistForEveryScale) {
    const struct {
        const char* suffix;
        double scale;
    } scales[] = {{"", 1}, {"@1.5x", 1.5}, {"@2x", 2}, {"@4x", 4}};
    for (const auto& s : scales) {
        auto outer = image(assets() / "data" / (std::string("outer-joystick") + s.suffix + ".png"));
        auto inner = image(assets() / "data" / (std::string("inner-joystick") + s.suffix + ".png"));
        ASSERT_TRUE(outer && inner) << s.suffix;
        // The scales are exact in binary, so the cast loses nothing: at 1.5 the outer image is 192
        // pixels wide and the inner one 96.
        EXPECT_EQ(outer->width, static_cast<int>(128 * s.scale));
        EXPECT_EQ(inner->width, static_cast<int>(64 * s.scale));
        EXPECT_GT(outer->width, inner->width);
    }
}

TEST_F(MediaFiles, FontGlyphsLieInsideTheirImages) {
    // The default font has a single image outside the scale folders. Each font of the resources
    // adds one pair for 1x and one for 2x.
    std::vector<std::pair<fs::path, fs::path>> fonts = {
        {assets() / "graphics" / "default-font.fnt", assets() / "graphics" / "default-font.png"}};
    for (pugi::xml_node f : resources.document_element().children("font"))
        for (const char* scale : {"1x", "2x"}) {
            const std::string base = "font-" + std::string(f.attribute("id").value());
            fonts.push_back({assets() / "graphics" / scale / (base + ".fnt"), assets() / "graphics" / scale / (base + ".png")});
        }
    for (const auto& [fnt, png] : fonts) {
        SCOPED_TRACE(fnt.string());
        pugi::xml_document doc;
        std::string error;
        ASSERT_TRUE(parse(fnt, doc, error)) << error;
        auto img = image(png);
        ASSERT_TRUE(img);
        pugi::xml_node font = doc.child("font");
        // The font description names its image without a folder, so the name must be that of the
        // png beside it.
        EXPECT_EQ(font.child("pages").child("page").attribute("file").value(), png.filename().string());
        int chars = 0;
        bool hasA = false, hasSpace = false;
        for (pugi::xml_node c : font.child("chars").children("char")) {
            const int x = c.attribute("x").as_int(), y = c.attribute("y").as_int();
            const int w = c.attribute("width").as_int(), h = c.attribute("height").as_int();
            // The right and bottom edges are exclusive: a glyph may end exactly at the image's
            // border, and one of zero size passes.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= img->width && y + h <= img->height) << c.attribute("id").value();
            EXPECT_GT(c.attribute("xadvance").as_int(), 0);
            hasA |= c.attribute("id").as_int() == 'A';
            hasSpace |= c.attribute("id").as_int() == ' ';
            ++chars;
        }
        // Printable ASCII, from the space to the tilde, has 95 characters.
        EXPECT_EQ(chars, 95);
        EXPECT_TRUE(hasA && hasSpace);
    }
}

TEST_F(MediaFiles, SoundsAreOggFilesTheMixerLoads) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    // The mixer must be open before anything is loaded, because chunks are converted to the output
    // format as they load.
    ASSERT_EQ(Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    int sounds = 0, music = 0;
    for (pugi::xml_node s : resources.document_element().children()) {
        const std::string kind = s.name();
        if (kind != "sound" && kind != "music") continue;
        // The stream attribute, not the element's name, picks both the folder and the loader.
        const bool stream = std::string(s.attribute("stream").value()) == "true";
        const fs::path p = assets() / (stream ? "music" : "sfx") / ("sound-" + std::string(s.attribute("id").value()) + ".ogg");
        SCOPED_TRACE(p.string());
        const auto bytes = readBytes(p);
        // Makes sure the four bytes read next exist. "OggS" is the mark that opens every Ogg page.
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "OggS");
        if (stream) {
            Mix_Music* m = Mix_LoadMUS(p.c_str());
            EXPECT_NE(m, nullptr) << Mix_GetError();
            if (m) Mix_FreeMusic(m);
            ++music;
        } else {
            Mix_Chunk* c = Mix_LoadWAV(p.c_str());
            EXPECT_NE(c, nullptr) << Mix_GetError();
            if (c) {
                // alen is the length in bytes after decoding. In 16-bit stereo at 22050 Hz, 1000
                // bytes are 250 samples per channel, about 11 milliseconds, so an almost empty
                // sound fails.
                EXPECT_GT(c->alen, 1000u);
                Mix_FreeChunk(c);
            }
            ++sounds;
        }
    }
    EXPECT_GE(sounds, 3);
    EXPECT_GE(music, 2);
    // Everything loaded has been freed by now, and the shutdown runs in the reverse order of the
    // setup.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
