// The title's panels as the generator lays them out: every button of a panel
// stands inside the panel's frame, clear of its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/datagen/DataSet.h"
#include "tools/datagen/Scenes.h"

using namespace quarvel::datagen;

namespace {

// The panels' frames run 6 pixels in from their edges; a button keeps 6
// more from the frame.
constexpr int kInset = 12;

struct Rect {
    int x0, y0, x1, y1;
    bool inside(const Rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// The largest frame of the actor's sprite, placed where the actor stands.
Rect actorBox(const DataSet& set, const ActorPlacement& a) {
    int w = 0, h = 0;
    for (const ActorTypeDef& t : set.actorTypes) {
        if (t.id != a.type) continue;
        for (const SpriteDef& s : set.sprites)
            if (s.id == t.sprite)
                for (const AnimationDef& an : s.animations) w = std::max(w, an.frameWidth), h = std::max(h, an.frameHeight);
    }
    return {a.x, a.y, a.x + w, a.y + h};
}

TEST(TitlePanels, EveryButtonOfAPanelStandsInsideItsFrameApartFromTheOthers) {
    const DataSet& set = gameSet();
    SceneEntry title;
    for (const SceneEntry& e : set.scenes)
        if (e.id == TITLE_SCENE) title = e;
    ASSERT_EQ(title.id, TITLE_SCENE);
    const ScenePlan plan = set.scene(title);
    int panels = 0;
    for (const TileLayerPlan& layer : plan.tileLayers) {
        if (layer.pictures.empty()) continue;
        SCOPED_TRACE(layer.name);
        const TilePicture& p = layer.pictures.front();
        const int tw = plan.tileWidth, th = plan.tileHeight;
        const Rect frame{p.col * tw + kInset, p.row * th + kInset, (p.col + p.across) * tw - kInset,
                         (p.row + p.down) * th - kInset};
        std::vector<Rect> buttons;
        for (const ActorPlacement& a : plan.actors) {
            if (a.layer != layer.id) continue;
            const Rect b = actorBox(set, a);
            ASSERT_GT(b.x1, b.x0) << "actor " << a.aid << " has no picture";
            EXPECT_TRUE(b.inside(frame)) << "actor " << a.aid << " at " << b.x0 << ", " << b.y0 << " to " << b.x1 << ", "
                                         << b.y1 << "; the frame " << frame.x0 << ", " << frame.y0 << " to " << frame.x1
                                         << ", " << frame.y1;
            for (const Rect& o : buttons) EXPECT_FALSE(b.overlaps(o)) << "actor " << a.aid;
            buttons.push_back(b);
        }
        panels += !buttons.empty();
    }
    // SETTINGS (MUSIC, SOUND, CLOSE and GAMEPAD) and ABOUT (CLOSE).
    EXPECT_EQ(panels, 2);
}

}  // namespace
