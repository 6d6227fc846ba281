/*
 * Gives the transition kinds their common machinery: the state flags, the tweens that end in
 * stop(), and helpers for overlays, pictures and hiding the layers beneath. A kind puts an overlay
 * on the host's layer, starts a tween, and counts as complete when the tween's handler calls
 * stop(). The host is looked up afresh at each call, so a missing or replaced layer is noticed
 * each time. Layers hidden by coverScreen() are remembered per transition and stay hidden until
 * uncoverScreen() runs.
 */
#include "engine/graphics/transitions/Transition.h"
#include "engine/graphics/transitions/TransitionHost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/run/RunValues.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Actuate.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using runtime::Dynamic;

std::string Transition::IN = "in";
std::string Transition::OUT = "out";
std::string Transition::THROUGH = "through";

// NaN, infinite and negative lengths all become 0, so -2 gives a transition that is complete from
// the start. The parameter hides the field of the same name, hence this-> in the test, which must
// see the corrected value.
Transition::Transition(double duration) : duration(std::isfinite(duration) && duration > 0 ? duration : 0) {
    if (this->duration == 0) complete = true;
}

Transition::~Transition() = default;

void Transition::start() {}
// Clears only the completion mark; active and duration keep their values, so even a transition of
// length 0 reads as incomplete afterwards.
void Transition::reset() { complete = false; }
void Transition::stop() { complete = true; }
void Transition::deactivate() { active = false; }
void Transition::cleanup() {}
bool Transition::isActive() { return active; }
bool Transition::isComplete() { return complete; }
void Transition::update(double) {}
void Transition::draw(const Dynamic&) {}
double Transition::getDuration() { return duration; }

platform::DisplayObjectContainer* Transition::layer() {
    return TransitionHost::current ? TransitionHost::current->transitionLayer() : nullptr;
}

platform::DisplayObject* Transition::scene() {
    return TransitionHost::current ? TransitionHost::current->sceneLayer() : nullptr;
}

double Transition::layerWidth() { return RunValues::screenWidth * RunValues::SCALE; }
double Transition::layerHeight() { return RunValues::screenHeight * RunValues::SCALE; }

void Transition::showOverlay(const runtime::Ref<platform::DisplayObject>& overlay) {
    if (auto* l = layer()) l->addChild(overlay);
}

void Transition::hideOverlay(const runtime::Ref<platform::DisplayObject>& overlay) {
    // An empty reference is accepted, so dropOverlay() can be called before an overlay exists or a
    // second time.
    if (!overlay) return;
    if (auto* l = layer(); l && overlay->parent() == l) {
        l->removeChild(overlay);
    } else if (auto* p = overlay->parent()) {
        // The layer was replaced while the overlay was shown.
        p->removeChild(overlay);
    }
}

void Transition::fillLayer(platform::Graphics& g, std::int32_t color) {
    g.beginFill(static_cast<std::uint32_t>(color));
    g.drawRect(0, 0, layerWidth(), layerHeight());
    g.endFill();
}

void Transition::tweenAlpha(const runtime::Ref<platform::DisplayObject>& overlay, double to) {
    // A negative length runs as none: the overlay jumps to its end at the next advance.
    double seconds = std::isfinite(duration) ? std::max(0.0, duration) : 0.0;
    // The completion handler holds this counted reference, which keeps the transition alive while
    // the handler is kept.
    runtime::Ref<Transition> self(this);
    platform::Actuate::tween(overlay, seconds, {{"alpha", to}}, true)
        ->ease(platform::Linear::easeNone())
        .onComplete([self] { self->stop(); });
}

void Transition::tweenTo(const runtime::Ref<runtime::Object>& target,
                         std::vector<std::pair<std::string, double>> properties) {
    // Checked again although the constructor did so, because duration is a public field that can
    // also be set by name.
    double seconds = std::isfinite(duration) ? std::max(0.0, duration) : 0.0;
    runtime::Ref<Transition> self(this);
    platform::Actuate::tween(target, seconds, std::move(properties), true)
        ->ease(platform::Linear::easeNone())
        .onComplete([self] { self->stop(); });
}

bool Transition::isDirection(const Dynamic& direction, const std::string& which) {
    return direction.isString() && direction.stringValue() == which;
}

void Transition::traceInvalidDirection(const char* what, const Dynamic& direction) {
    QTRACE(std::string(what) + ": " + direction.toString());
}

std::int32_t Transition::circleCorners(double radius) {
    // An edge spanning the angle step lies radius * (1 - cos(step / 2)) inside the circle at its
    // middle; solving that for 0.25 gives this formula. Radius 100 gives a step of about 0.1414
    // and so 45 corners. The first branch needs a radius above 0.25 to keep the argument of acos
    // above 0. The limit of 256 takes over at a radius of roughly 3,320.
    double step = radius > 0.25 ? std::acos(1 - 0.25 / radius) * 2 : std::numbers::pi / 8;
    return std::clamp(static_cast<std::int32_t>(std::ceil(2 * std::numbers::pi / step)), 16, 256);
}

void Transition::drawCircleOutline(platform::Graphics& g, double x, double y, double radius) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // radii.
    if (!(radius > 0) || !std::isfinite(radius)) return;
    const std::int32_t n = circleCorners(radius);
    g.moveTo(x + radius, y);
    for (int i = 1; i < n; ++i) {
        double a = 2 * std::numbers::pi * i / n;
        g.lineTo(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    // Ends on the exact starting point instead of a computed one, so rounding leaves no gap in the
    // outline.
    g.lineTo(x + radius, y);
}

void Transition::drawScenePicture(platform::BitmapData& into, const platform::Rectangle* clip) {
    if (auto* s = scene()) drawPicture(into, *s, clip);
}

void Transition::drawPicture(platform::BitmapData& into, platform::DisplayObject& source,
                             const platform::Rectangle* clip) {
    // A source hidden by coverScreen() is made visible for the length of the draw only, then
    // hidden again so that it stays off the screen.
    bool shown = source.visible();
    if (!shown) source.setVisible(true);
    into.draw(source, nullptr, nullptr, platform::BlendMode::NORMAL, clip);
    if (!shown) source.setVisible(false);
}

// May be called repeatedly: layers hidden earlier are skipped as invisible and so are listed once.
// If keep was hidden by an earlier call, it is shown and taken off the list first.
void Transition::coverScreen(platform::DisplayObject* keep) {
    if (keep)
        for (auto it = covered_.begin(); it != covered_.end(); ++it)
            if (it->get() == keep) {
                keep->setVisible(true);
                covered_.erase(it);
                break;
            }
    auto* l = layer();
    auto* root = l ? l->parent() : nullptr;
    if (!root) return;
    for (std::int32_t i = 0; i < root->numChildren(); ++i) {
        auto child = root->getChildAt(i);
        // Children are stacked in index order, so everything from the transition layer upwards is
        // left alone.
        if (child.get() == l) break;
        // A child that is already invisible is not recorded; otherwise uncoverScreen() would show
        // something that was hidden for another reason.
        if (!child || !child->visible() || child.get() == keep) continue;
        child->setVisible(false);
        covered_.push_back(child);
    }
}

bool Transition::coveredByOverlay(const platform::DisplayObject* o) const {
    for (const auto& c : covered_)
        if (c.get() == o) return true;
    return false;
}

void Transition::uncoverScreen() {
    for (auto& c : covered_) c->setVisible(true);
    covered_.clear();
}

runtime::Ref<platform::BitmapData> Transition::screenBitmap() {
    std::int32_t w = std::max<std::int32_t>(1, runtime::truncate(layerWidth()));
    std::int32_t h = std::max<std::int32_t>(1, runtime::truncate(layerHeight()));
    return platform::BitmapData::create(w, h);
}

std::int32_t transitionColor(const Dynamic& value, std::int32_t fallback) {
    if (value.isInt()) return value.intValue();
    if (value.isFloat()) {
        double d = value.floatValue();
        // NaN and infinity have no low 32 bits to keep, so they give the fallback.
        if (!std::isfinite(d)) return fallback;
        // Colours above 0x7FFFFFFF arrive as numbers: keep their low 32 bits.
        double wrapped = std::fmod(std::trunc(d), 4294967296.0);
        // fmod keeps the sign of its input, and converting a negative double to an unsigned type
        // is undefined, so the value is moved into range first. For example, -1.0 becomes
        // 4294967295 and ends as -1, while 4294901760.0 (0xFFFF0000) ends as -65536.
        if (wrapped < 0) wrapped += 4294967296.0;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(wrapped));
    }
    return fallback;
}

}  // namespace quarvel
