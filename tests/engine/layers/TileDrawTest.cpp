// What a tile layer's redraw hands the tile sheet: one quad per visible cell,
// cut from the tile's rectangle of the sheet image, in the layer's blend mode.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/data/AutotileFormat.h"
#include "engine/layers/Layer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "tests/engine/io/SceneFixture.h"

using quarvel::Scene;
using quarvel::TileLayer;
using runtime::make;
using runtime::Ref;
using scenetest::SceneTest;

namespace {

// One drawn quad: its place in the layer, the sheet picture it shows, the blend mode.
struct Quad {
    int x, y;  // top-left, layer pixels
    int u, v;  // column and row of the picture in the sheet (pictures have a 1-pixel border)
    platform::BlendMode blend;
    bool operator<(const Quad& o) const { return std::tie(x, y, u, v) < std::tie(o.x, o.y, o.u, o.v); }
};

std::vector<Quad> quads(TileLayer& l) {
    std::vector<Quad> out;
    for (const auto& b : l.graphics().batches()) {
        const double tw = b.texture ? b.texture->width() : 1, th = b.texture ? b.texture->height() : 1;
        for (std::size_t i = 0; i + 6 <= b.vertices.size(); i += 6) {
            float x = b.vertices[i].x, y = b.vertices[i].y, u = b.vertices[i].u, v = b.vertices[i].v;
            for (std::size_t k = i; k < i + 6; ++k) {
                x = std::min(x, b.vertices[k].x);
                y = std::min(y, b.vertices[k].y);
                u = std::min(u, b.vertices[k].u);
                v = std::min(v, b.vertices[k].v);
            }
            out.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                           static_cast<int>(std::lround(u * tw - 1)) / 34, static_cast<int>(std::lround(v * th - 1)) / 34,
                           b.blend});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class TileDrawTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = make<Scene>(1, "Draw");
        scene->tileWidth = scene->tileHeight = 32;
        // The solid tile is the sheet's second picture.
        solid->frameIndex = 1;
        tileset->pixels = platform::BitmapData::create(128, 32);
        tileset->setupTilesheet();
        auto format = make<quarvel::AutotileFormat>();
        format->animIndex.assign(256, 0);
        autotile = make<quarvel::Tile>(3, -1, "", 0, std::vector<std::int32_t>{}, format, nullptr, tileset.get());
        autotile->autotiles = {plain, solid};  // pieces 0 and 1
        screenWidth = quarvel::Engine::screenWidth;
        screenHeight = quarvel::Engine::screenHeight;
        quarvel::Engine::screenWidth = 640;
        quarvel::Engine::screenHeight = 480;
    }
    void TearDown() override {
        quarvel::Engine::screenWidth = screenWidth;
        quarvel::Engine::screenHeight = screenHeight;
        SceneTest::TearDown();
    }
    std::int32_t screenWidth = 0, screenHeight = 0;
    Ref<Scene> scene;
    Ref<quarvel::Tile> autotile;
};

TEST_F(TileDrawTest, EachVisibleCellIsOneQuadOfItsTileInTheLayersBlendMode) {
    struct Case {
        const char* name;
        platform::BlendMode blend;
    };
    const std::vector<Case> cases = {{"NORMAL", platform::BlendMode::NORMAL},
                                     {"ADD", platform::BlendMode::ADD},
                                     {"MULTIPLY", platform::BlendMode::MULTIPLY},
                                     {"SCREEN", platform::BlendMode::SCREEN},
                                     {"screen", platform::BlendMode::NORMAL},
                                     {"null", platform::BlendMode::NORMAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = make<TileLayer>(1, 0, scene.get(), 4, 3);
        l->blendName = c.name;
        l->setTileAt(0, 0, plain, false);
        l->setTileAt(1, 2, solid, false);
        l->setTileAt(2, 3, plain, false);
        l->draw(0, 0);
        std::vector<Quad> q = quads(*l);
        ASSERT_EQ(q.size(), 3u);
        // Tiles 0 and 1 of a sheet of four across.
        EXPECT_EQ(std::tie(q[0].x, q[0].y, q[0].u, q[0].v), std::make_tuple(0, 0, 0, 0));
        EXPECT_EQ(std::tie(q[1].x, q[1].y, q[1].u, q[1].v), std::make_tuple(64, 32, 1, 0));
        EXPECT_EQ(std::tie(q[2].x, q[2].y, q[2].u, q[2].v), std::make_tuple(96, 64, 0, 0));
        for (const Quad& quad : q) EXPECT_EQ(quad.blend, c.blend);
        for (const auto& b : l->graphics().batches()) EXPECT_EQ(b.texture, tileset->tilesheet->image());
    }
}

TEST_F(TileDrawTest, AutotileCellsShowTheirPieceAndABadPieceIndexIsSkipped) {
    auto l = make<TileLayer>(1, 0, scene.get(), 4, 1);
    for (int c = 0; c < 4; ++c) l->setTileAt(0, c, autotile, false);
    // Pieces as a tile file may hold them: two valid, one past the list, one negative.
    const std::int32_t pieces[] = {1, 0, 2, -3};
    for (int c = 0; c < 4; ++c) l->autotileData[0][static_cast<std::size_t>(c)] = pieces[c];
    l->draw(0, 0);
    std::vector<Quad> q = quads(*l);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(std::tie(q[0].x, q[0].u), std::make_tuple(0, 1));  // piece 1: the solid tile
    EXPECT_EQ(std::tie(q[1].x, q[1].u), std::make_tuple(32, 0));  // piece 0: the plain tile
}

TEST_F(TileDrawTest, TheDrawnWindowFollowsTheView) {
    quarvel::Engine::screenWidth = 64;  // two columns, plus two
    quarvel::Engine::screenHeight = 32;
    auto l = make<TileLayer>(1, 0, scene.get(), 10, 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 10; ++c) l->setTileAt(r, c, (r + c) % 2 ? solid : plain, false);
    l->draw(-100, -40);  // column 3, row 1
    std::set<std::pair<int, int>> cells;
    for (const Quad& q : quads(*l)) {
        cells.insert({q.y / 32, q.x / 32});
        EXPECT_EQ(q.u, (q.y / 32 + q.x / 32) % 2);
    }
    std::set<std::pair<int, int>> want;
    for (int r = 1; r < 4; ++r)
        for (int c = 3; c < 7; ++c) want.insert({r, c});
    EXPECT_EQ(cells, want);

    // A layer shown right of and below the screen's corner (a scene centred
    // on a larger screen) starts at its first cell.
    l->draw(40, 20);
    cells.clear();
    for (const Quad& q : quads(*l)) cells.insert({q.y / 32, q.x / 32});
    want.clear();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) want.insert({r, c});
    EXPECT_EQ(cells, want);
}

}  // namespace
