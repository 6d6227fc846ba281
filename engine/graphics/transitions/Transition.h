#pragma once
// A scene transition: the state the engine polls while it leaves one scene and
// enters the next (duration, direction, active, complete) and the operations it
// calls. A plain Transition never becomes active; the kinds start tweens of the
// tween kit in start() and are complete when those call stop().

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Graphics;
class Rectangle;
}  // namespace platform

namespace quarvel {

class Transition : public runtime::Object {
    RUNTIME_CLASS()
public:
    static std::string IN;
    static std::string OUT;
    static std::string THROUGH;

    // Complete at once when the duration is 0; a negative or undefined
    // duration counts as 0.
    explicit Transition(double duration);
    ~Transition() override;

    double duration = 0;         // seconds
    runtime::Dynamic direction;  // IN, OUT, THROUGH or null
    bool active = false;
    bool complete = false;

    virtual void start();
    virtual void reset();
    // The completion handler of the kinds' tweens.
    virtual void stop();
    virtual void deactivate();
    virtual void cleanup();
    virtual bool isActive();
    virtual bool isComplete();
    virtual void update(double elapsed);
    virtual void draw(const runtime::Dynamic& g);
    virtual double getDuration();

    // The engine's transition layer (null while there is no engine or layer),
    // and the running scene's display container (null while there is none):
    // what the TransitionHost of the run gives.
    static platform::DisplayObjectContainer* layer();
    static platform::DisplayObject* scene();
    // Extent of the transition layer in device pixels: screen size times SCALE.
    static double layerWidth();
    static double layerHeight();

protected:
    // Puts an overlay on top of the transition layer / takes it off again.
    static void showOverlay(const runtime::Ref<platform::DisplayObject>& overlay);
    static void hideOverlay(const runtime::Ref<platform::DisplayObject>& overlay);
    // Takes the overlay off, if there is one, and lets it go.
    template <class T>
    static void dropOverlay(runtime::Ref<T>& overlay) {
        hideOverlay(overlay);
        overlay = nullptr;
    }
    // Fills the whole layer's extent in g with `color`.
    static void fillLayer(platform::Graphics& g, std::int32_t color);
    // Starts the linear tween of the overlay's alpha that ends in stop().
    void tweenAlpha(const runtime::Ref<platform::DisplayObject>& overlay, double to);
    // Starts one linear tween of target's named properties that ends in stop().
    void tweenTo(const runtime::Ref<runtime::Object>& target, std::vector<std::pair<std::string, double>> properties);
    // Whether a direction value is the text `which`.
    static bool isDirection(const runtime::Dynamic& direction, const std::string& which);
    // Traces "<what>: <direction>" for a direction a kind does not know.
    static void traceInvalidDirection(const char* what, const runtime::Dynamic& direction);
    // A circle as an outline in the open fill of g, its edges at most a
    // quarter pixel inside the circle: far fewer (and fatter) triangles than
    // drawCircle's vertex every few pixels, which matters with many large
    // circles a frame.
    static void drawCircleOutline(platform::Graphics& g, double x, double y, double radius);
    // How many corners drawCircleOutline gives a circle of this radius (the first at angle 0).
    static std::int32_t circleCorners(double radius);
    // Paints the scene's current picture over into (no matrix), inside clip
    // when given (the part a window shows).
    static void drawScenePicture(platform::BitmapData& into, const platform::Rectangle* clip = nullptr);
    // Paints source's picture over into (inside clip when given), also while
    // coverScreen hides it.
    static void drawPicture(platform::BitmapData& into, platform::DisplayObject& source,
                            const platform::Rectangle* clip = nullptr);
    // While the overlay hides the whole screen with opaque pixels, what lies
    // beneath the transition layer is not drawn to the screen: coverScreen hides
    // those layers (the pictures are still taken from them), uncoverScreen shows
    // them again; cleanup calls it.
    // coverScreen(keep) leaves keep shown (shown again when an earlier call hid it).
    void coverScreen(platform::DisplayObject* keep = nullptr);
    void uncoverScreen();
    // Whether coverScreen hides this now.
    bool coveredByOverlay(const platform::DisplayObject* o) const;
    // A new screen-size image for the scene picture: int(W) x int(H), at least 1 x 1.
    static runtime::Ref<platform::BitmapData> screenBitmap();

private:
    std::vector<runtime::Ref<platform::DisplayObject>> covered_;  // hidden by coverScreen
};

// Registers the transition kinds by name.
void registerTransitionClasses();

// Colour arguments given by name: integers and numbers as 32-bit ARGB, null the default.
std::int32_t transitionColor(const runtime::Dynamic& value, std::int32_t fallback);

}  // namespace quarvel
