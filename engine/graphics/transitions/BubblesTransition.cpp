/*
 * Grows filled circles over the screen from randomly placed centres. start lays out the centres,
 * works out the final radius and tweens radius towards it; draw then rebuilds the whole shape from
 * the current radius. It first tries drawPieces, which fills non-overlapping pieces from
 * BubbleCells, and falls back to whole circles when that declines. For "in", the bubbles show a
 * picture of the scene, or leave the scene itself uncovered when sceneShownAsIs finds that the two
 * look the same.
 */
#include "engine/graphics/transitions/BubblesTransition.h"

#include <algorithm>
#include <cmath>

#include "engine/utils/Random.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/OpaqueCover.h"
#include "platform/display/Stage.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::Dynamic;

BubblesTransition::BubblesTransition(const Dynamic& direction, double duration, std::int32_t numBubbles,
                                     std::int32_t color)
    : Transition(duration), color(color), numBubbles(numBubbles) {
    this->direction = direction;
}

BubblesTransition::~BubblesTransition() = default;

void BubblesTransition::start() {
    active = true;
    rect = runtime::make<platform::Shape>();
    graphics = rect->graphicsRef();
    screenWidth = runtime::truncate(layerWidth());
    screenHeight = runtime::truncate(layerHeight());
    if (isDirection(direction, IN)) {
        graphics->beginFill(static_cast<std::uint32_t>(color));
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
    }
    drawBitmap = screenBitmap();

    // A grid of square cells as near to numBubbles as the screen's shape
    // allows, centred on the screen; each bubble sits at a random whole offset
    // inside its cell. Fewer bubbles than the aspect ratio give no row at all.
    bubblePositions = runtime::make<runtime::Array>();
    // For 1000 x 500 and 50 bubbles the aspect is 2, so there are sqrt(50 / 2) = 5 rows, 10
    // columns and cells of 100. A screen without height gives aspect 0 and so no rows, which
    // avoids dividing by zero.
    double aspect = screenHeight > 0 ? static_cast<double>(screenWidth) / screenHeight : 0;
    std::int32_t rows = aspect > 0 && numBubbles > 0 ? runtime::truncate(std::sqrt(numBubbles / aspect)) : 0;
    beginRadius = 0;
    endRadius = 0;
    if (rows >= 1) {
        std::int32_t cols = runtime::truncate(rows * aspect);
        double cell = static_cast<double>(screenHeight) / rows;
        // Truncated columns can leave the grid narrower than the screen, which makes the overflow
        // negative and the start positive: 1050 x 500 with 50 bubbles gives 4 rows and 8 columns
        // of 125, an overflow of -50 and a first x of 25.
        std::int32_t xOverflow = runtime::truncate(cols * cell - screenWidth);
        std::int32_t yOverflow = runtime::truncate(rows * cell - screenHeight);
        double x = -xOverflow * 0.5, y = -yOverflow * 0.5;
        for (std::int32_t r = 0; r < rows; ++r) {
            for (std::int32_t c = 0; c < cols; ++c) {
                double px = x + std::floor(Random::nextFloat() * (cell + 1));
                double py = y + std::floor(Random::nextFloat() * (cell + 1));
                bubblePositions->push(Dynamic(runtime::make<platform::Point>(px, py)));
                x += cell;
            }
            x = -xOverflow * 0.5;
            y += cell;
        }
        // The diagonal is the farthest a cell's corner can lie from a centre inside that cell, so
        // at the end each bubble reaches across its own cell. Cells of 100 give ceil(141.42) =
        // 142.
        endRadius = runtime::truncate(std::ceil(std::hypot(cell, cell)));
    }
    radius = beginRadius;
    showOverlay(rect);
    tweenTo(runtime::Ref<runtime::Object>(this), {{"radius", endRadius}});
}

void BubblesTransition::draw(const Dynamic&) {
    // Both are created in start, so a draw before it does nothing.
    if (!graphics || !bubblePositions) return;
    graphics->clear();
    bool in = isDirection(direction, IN);
    if (!in && !isDirection(direction, OUT)) return;
    // drawPieces returns false only before its first drawing call, so the fallback below starts
    // from cleared graphics.
    if (drawPieces(in)) return;
    if (in) {
        // The picture is renewed on each draw, then the colour covers the screen and the circles
        // paint the picture back over it; the colour has to go first.
        if (drawBitmap) drawScenePicture(*drawBitmap);
        graphics->beginFill(static_cast<std::uint32_t>(color));
        graphics->drawRect(0, 0, screenWidth, screenHeight);
        graphics->endFill();
    }
    for (const Dynamic& item : bubblePositions->items) {
        auto p = item.as<platform::Point>();
        if (!p) continue;
        if (in)
            graphics->beginBitmapFill(drawBitmap);
        else
            graphics->beginFill(static_cast<std::uint32_t>(color));
        drawCircleOutline(*graphics, p->x, p->y, radius);
        graphics->endFill();
    }
    if (in) coverScreen();
}

namespace {

// A convex piece as a closed outline (the fill closes it; a closing point
// would hide from the triangulation that the outline is convex).
void outlinePiece(platform::Graphics& g, const BubbleCells::Poly& piece) {
    g.moveTo(piece[0].x, piece[0].y);
    for (std::size_t i = 1; i < piece.size(); ++i) g.lineTo(piece[i].x, piece[i].y);
}

}  // namespace

bool BubblesTransition::drawPieces(bool in) {
    // Overlapping fills of an opaque colour (or of the picture, which is
    // opaque: made white and only drawn over) give the pixels one fill gives.
    if ((static_cast<std::uint32_t>(color) >> 24) != 0xFF || (in && !drawBitmap)) return false;
    // The cells reach four times the longer side beyond the screen, and the radius may be at most
    // twice that side, so the cells' outer border does not clip a circle centred on or near the
    // screen. For 1000 x 500 that is 4000 against 2000.
    if (bubblePositions->items.empty() || !std::isfinite(radius) ||
        radius > 2.0 * std::max(screenWidth, screenHeight))
        return false;
    centres_.clear();
    // The centres are read again on each draw, as the array can be replaced by name; update keeps
    // its cells when nothing has changed.
    for (const Dynamic& item : bubblePositions->items) {
        auto p = item.as<platform::Point>();
        if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return false;
        centres_.push_back({p->x, p->y});
    }
    cells_.update(centres_, screenWidth, screenHeight);
    // The scene drawn straight to the screen where it shows its picture:
    // the colour goes only outside the bubbles, and no picture is taken.
    const bool direct = in && sceneShownAsIs();
    // "out" needs no rest. Drawn directly, the rest must follow the circles exactly, because
    // nothing is painted over its inner edge; otherwise the cheaper octagon will do.
    cells_.split(radius, circleCorners(radius), pieces_, in ? &rest_ : nullptr, direct);
    if (direct) {
        graphics->beginFill(static_cast<std::uint32_t>(color));
        for (const auto& piece : rest_) outlinePiece(*graphics, piece);
        graphics->endFill();
        coverScreen(scene());
        return true;
    }
    if (!in) {
        graphics->beginFill(static_cast<std::uint32_t>(color));
        for (const auto& piece : pieces_) outlinePiece(*graphics, piece);
        graphics->endFill();
        return true;
    }
    // The picture is shown only within the bubbles: renew just their box.
    if (!pieces_.empty()) {
        double x0, y0, x1, y1;
        BubbleCells::bounds(pieces_, x0, y0, x1, y1);
        // Whole pixels with one to spare on each side: a box from 10.4 to 20.2 becomes x = 9 and
        // width 21 - 10 + 2 = 13.
        platform::Rectangle around(std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) - std::floor(x0) + 2,
                                   std::ceil(y1) - std::floor(y0) + 2);
        drawScenePicture(*drawBitmap, &around);
    }
    // The colour goes first because it reaches into the circles as far as the octagons; the
    // picture pieces then cover that overlap. At radius 0 there are no pieces and the colour fills
    // the screen.
    graphics->beginFill(static_cast<std::uint32_t>(color));
    for (const auto& piece : rest_) outlinePiece(*graphics, piece);
    graphics->endFill();
    if (!pieces_.empty()) {
        graphics->beginBitmapFill(drawBitmap);
        for (const auto& piece : pieces_) outlinePiece(*graphics, piece);
        graphics->endFill();
    }
    coverScreen();
    return true;
}

namespace {

bool drawnAsIs(const platform::DisplayObject& o) {
    return o.transformMatrix().isIdentity() && o.alpha() == 1 && o.colorTransform().isIdentity() &&
           o.blendMode() == platform::BlendMode::NORMAL && !o.scrollRect() && o.filters().isNull();
}

}  // namespace

bool BubblesTransition::sceneShownAsIs() {
    platform::DisplayObject* s = scene();
    platform::DisplayObjectContainer* l = layer();
    if (!s || !l || !rect || rect->parent() != l || !l->parent() || s->parent() != l->parent()) return false;
    if (!s->visible() && !coveredByOverlay(s)) return false;
    // Both walks go up to the top of the display tree, since a transform, alpha, blend, scrollRect
    // or filter on an ancestor also changes the pixels.
    for (const platform::DisplayObject* n = s; n; n = n->parent())
        if (!drawnAsIs(*n)) return false;
    for (const platform::DisplayObject* n = rect.get(); n; n = n->parent())
        if (!drawnAsIs(*n)) return false;
    // Children come in drawing order, so only those before the shape lie beneath it; the search
    // stops there.
    for (std::int32_t i = 0; i < l->numChildren(); ++i) {
        auto child = l->getChildAt(i);
        if (child == rect) break;
        if (child && child->visible()) return false;
    }
    if (const platform::Stage* st = s->stage(); st && (st->stageWidth != screenWidth || st->stageHeight != screenHeight))
        return false;
    return platform::coversOpaquely(*s, screenWidth, screenHeight);
}

// uncoverScreen comes before the null check, so it runs even if start never did. Clearing rect
// makes a second call skip hideOverlay.
void BubblesTransition::cleanup() {
    uncoverScreen();
    if (!rect) return;
    hideOverlay(rect);
    rect = nullptr;
}

}  // namespace quarvel
