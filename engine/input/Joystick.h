#pragma once
// The on-screen analogue stick: a round base image and a smaller knob image on
// the engine's root, driven by touches or the mouse. Scripts reach every stick
// through the static operations by its integer id and poll its direction
// (degrees) and deflection (0 to 1). Positions given to the statics are in game
// pixels; they are kept multiplied by Engine::SCALE.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"
#include "runtime/IntMap.h"

namespace platform {
class MouseEvent;
class TouchEvent;
}  // namespace platform

namespace quarvel {

class Joystick : public platform::Sprite {
    RUNTIME_CLASS()
public:
    Joystick();
    ~Joystick() override;

    runtime::Ref<platform::Point> center;  // root coordinates
    double outerRadius = 0;
    double innerRadius = 0;
    runtime::Ref<platform::Rectangle> joystickBounds;  // touch region of a showWherePressed stick
    std::int32_t joystickTouchID = -1;                 // -1 when free; the mouse is touch 0
    std::int32_t id = 0;
    double joystickDistance = 0;
    double joystickDirection = 0;
    double joystickDefaultDirection = 0;
    std::int32_t joystickType = 0;
    bool hideWhenReleased = false;
    runtime::Ref<platform::Bitmap> outerImage;
    runtime::Ref<platform::Bitmap> innerImage;
    double outerAlphaWhenReleased = 1;
    double outerAlphaWhenPressed = 1;
    double innerAlphaWhenReleased = 1;
    double innerAlphaWhenPressed = 1;
    bool isPressed = false;

    // id -> Joystick; null until the first stick starts and after stop().
    static runtime::Ref<runtime::IntMap> joystickMap;
    static constexpr std::int32_t fixedCenter = 0;
    static constexpr std::int32_t showWherePressed = 1;
    static std::int32_t viewOffsetX;
    static std::int32_t viewOffsetY;
    static bool initialized;

    // Attach or detach the stage listeners (touch when the platform has touch
    // support, mouse otherwise). stop() also discards joystickMap.
    virtual void start();
    virtual void stop();
    virtual void onTouchBegin(const platform::TouchEvent& e);
    virtual void onTouchMove(const platform::TouchEvent& e);
    virtual void onTouchEnd(const platform::TouchEvent& e);
    virtual void onMouseDown(const platform::MouseEvent& e);
    virtual void onMouseMove(const platform::MouseEvent& e);
    virtual void onMouseUp(const platform::MouseEvent& e);
    // Stage coordinates and the touch id.
    virtual void onBegin(double stageX, double stageY, std::int32_t touchID);
    virtual void onMove(double stageX, double stageY, std::int32_t touchID);
    virtual void onEnd(double stageX, double stageY, std::int32_t touchID);

    // Scripting operations, by stick id. All but addJoystick do nothing (or give
    // 0 / false) for an id without a stick.
    static void addJoystick(std::int32_t id, double x, double y, std::int32_t type = fixedCenter, double rx = 0,
                            double ry = 0, double rw = 0, double rh = 0, bool hide = false);
    static void removeJoystick(std::int32_t id);
    static double getJoystickDisDir(std::int32_t id, bool distance = true);
    static void setJoystickCenter(std::int32_t id, double x, double y);
    static double getJoystickCenter(std::int32_t id, bool x = true);
    static void setJoystickRadius(std::int32_t id, bool outer, double radius);
    static double getJoystickRadius(std::int32_t id, bool outer = true);
    static void alwaysHideRJ(std::int32_t id);
    static void setDefaultDirection(std::int32_t id, double direction);
    static bool isJoystickPressed(std::int32_t id);
    static void setTouchRegionForRJ(std::int32_t id, double x = 0, double y = 0, double width = 0, double height = 0);
    static double getTouchRegionPropertyForRJ(std::int32_t id, std::int32_t which);
    // The image is read from "assets/data/<name>[@<scale>x].png"; a name that
    // would leave the asset folder, or an image that cannot be read, is traced
    // and the stick keeps the image it had.
    static void setJoystickImage(std::int32_t id, const std::string& name, bool outer);
    static void setJoystickAlpha(std::int32_t id, bool outer = true, double alpha = 1, bool released = true);

    // The stick under id, or null.
    static runtime::Ref<Joystick> get(std::int32_t id);
    // The asset path of an image name at the current Engine::SCALE.
    static std::string imagePath(const std::string& name);

private:
    struct Listener {
        std::string type;
        platform::ListenerId id;
    };
    // Removes this stick's stage listeners (kept on the stage they were added to).
    void detach();
    void centreImages();
    void placeImage(platform::Bitmap& image, double cx, double cy);
    // The finger's position relative to the centre: dx, dy, distance, angle.
    void offsetOf(double stageX, double stageY, double& tx, double& ty, double& dx, double& dy, double& distance,
                  double& angle) const;
    void moveKnob(double tx, double ty, double dx, double dy, double distance, double angle);
    void setPressedLook(bool pressed);

    std::vector<Listener> listeners_;
    // The dispatcher the listeners are on; compared, never dereferenced after it changed.
    platform::EventDispatcher* listenTarget_ = nullptr;
    bool touchListeners_ = false;
};

// Registers the on-screen joystick class by name. Safe to call more than once.
void registerJoystickClass();

}  // namespace quarvel
