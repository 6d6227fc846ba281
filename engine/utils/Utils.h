/*
 * Declares one class made up of static members, so its state is shared by the whole program and
 * nothing here takes a lock. Most helpers only compute from their arguments; the exceptions are
 * the scratch objects, the camera point, the volume and pan, and the time mark. Objects to be
 * moved are passed as plain runtime objects and changed in place. storeInRecord stands outside the
 * class so that other code can save a map under its own trace text.
 */
#pragma once
// Engine utilities: constants, list and map helpers, plane geometry on objects
// with x and y, colour-channel arithmetic, and named maps kept in local storage.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/ClassInfo.h"
#include "runtime/Dynamic.h"

namespace platform {
// Forward declarations are enough for the references below and keep the display headers out of
// every file that includes this one.
class DisplayObjectContainer;
class Matrix;
class Point;
class Rectangle;
class Sprite;
}  // namespace platform

namespace quarvel {

// Derives from the runtime's object type so that the class can be registered and its members found
// by name.
class Utils : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Far below the int32 limit of 2147483647, so adding two of them does not overflow.
    static constexpr std::int32_t INTEGER_MAX = 100000000;
    static const double NUMBER_MAX_VALUE;
    // Black with the top byte full; as a signed number it is -16777216, so compare it as an int32.
    static constexpr std::int32_t blackColor = static_cast<std::int32_t>(0xFF000000u);
    // Multiply radians by DEG to get degrees, and degrees by RAD to get radians.
    static constexpr double DEG = 57.29577951308402;
    static constexpr double RAD = 0.01745329251994278;
    static double rate;
    // Change volume and pan through their setters: a direct write skips the limits and leaves the
    // sound transform behind.
    static double _volume;
    static double _pan;
    // The steady-clock reading, in seconds, from which timeFlag counts.
    static double _time;
    // Shared scratch objects: their content is overwritten by every user.
    static runtime::Ref<platform::Point> camera;
    // Overwritten by stepTowards and anchorTo, so nothing kept here survives a call to either.
    static runtime::Ref<platform::Point> point;
    static runtime::Ref<platform::Point> point2;
    // An ordinary point that nothing holds at 0; do not pass it to code that writes to its
    // argument.
    static runtime::Ref<platform::Point> zero;
    static runtime::Ref<platform::Rectangle> rect;
    static runtime::Ref<platform::Matrix> matrix;
    static runtime::Ref<platform::Sprite> sprite;
    static runtime::Ref<runtime::Map> _bitmap;

    // Values and lists.
    static bool toBoolean(const runtime::Dynamic& text);
    static void clear(const runtime::Ref<runtime::Array>& list);
    // Removes all equal entries, in place.
    static void removeValueFromArray(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& value);
    static bool contains(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& value);
    // Gives -1 for a null list as well as for a missing value.
    static std::int32_t indexOf(const runtime::Ref<runtime::Array>& list, const runtime::Dynamic& value);
    // An empty or null list gives null.
    static runtime::Dynamic next(const runtime::Dynamic& current, const runtime::Ref<runtime::Array>& options,
                                 bool wrap = true);
    // Without wrap the first option is its own predecessor.
    static runtime::Dynamic prev(const runtime::Dynamic& current, const runtime::Ref<runtime::Array>& options,
                                 bool wrap = true);
    static runtime::Dynamic swap(const runtime::Dynamic& current, const runtime::Dynamic& a, const runtime::Dynamic& b);
    // A step below 1 counts as 1.
    static runtime::Ref<runtime::Array> frames(std::int32_t from, std::int32_t to, std::int32_t skip = 0);

    // Maps.
    static bool mapContainsValue(const runtime::Ref<runtime::Map>& map, const runtime::Dynamic& value);
    static std::int32_t mapCount(const runtime::Ref<runtime::Map>& map);
    // kind "keys" lists the keys, anything else the values.
    static runtime::Ref<runtime::Array> mapToList(const runtime::Ref<runtime::Map>& map, const runtime::Dynamic& kind);
    static runtime::Ref<runtime::Map> copyMap(const runtime::Ref<runtime::Map>& map);
    // A null callback means no callback.
    static void saveMap(const runtime::Ref<runtime::Map>& map, const std::string& name,
                        const runtime::Dynamic& callback = {});
    // Entries are added to the given map, which is not cleared first.
    static void loadMap(const runtime::Ref<runtime::Map>& map, const std::string& name,
                        const runtime::Dynamic& callback = {});

    // Geometry.
    static std::int32_t sign(double x);
    // amount is a step size and must be 0 or more.
    static double approach(double value, double target, double amount);
    static double lerp(double a, double b, double t = 1);
    // Angles here are in degrees, and this one comes back without a negative sign.
    static double angle(double x1, double y1, double x2, double y2);
    static void angleXY(const runtime::Ref<runtime::Object>& object, double angle, double length = 1, double x = 0,
                        double y = 0);
    // relative chooses between turning by the angle and turning to it.
    static void rotateAround(const runtime::Ref<runtime::Object>& object, const runtime::Ref<runtime::Object>& anchor,
                             double angle = 0, bool relative = true);
    static double distance(double x1, double y1, double x2, double y2);
    static double distanceSquared(double x1, double y1, double x2, double y2);
    static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2, double h2);
    static double distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh);
    // Accepts the two bounds in either order.
    static double clamp(double value, double min, double max);
    static void clampInRect(const runtime::Ref<runtime::Object>& object, double x, double y, double width, double height,
                            double margin = 0);
    // min and max must differ; the result may lie outside min2..max2, unlike that of scaleClamp.
    static double scale(double value, double min, double max, double min2, double max2);
    static double scaleClamp(double value, double min, double max, double min2, double max2);
    static void stepTowards(const runtime::Ref<runtime::Object>& object, double x, double y, double distance = 1);
    static void anchorTo(const runtime::Ref<runtime::Object>& object, const runtime::Ref<runtime::Object>& anchor,
                         double distance = 0);

    // Colour.
    static std::int32_t colorLerp(std::int32_t fromColor, std::int32_t toColor, std::optional<double> t = 1.0);
    // Each channel must be 0 to 255, as nothing is masked.
    static std::int32_t getColorRGB(std::int32_t r = 0, std::int32_t g = 0, std::int32_t b = 0);
    static std::int32_t getRed(std::int32_t color);
    static std::int32_t getGreen(std::int32_t color);
    static std::int32_t getBlue(std::int32_t color);

    // Display and camera.
    static void removeAllChildren(const runtime::Ref<platform::DisplayObjectContainer>& container);
    static void demouse(const runtime::Ref<platform::DisplayObjectContainer>& container);
    static void setCamera(double x, double y);
    static void resetCamera();

    // Sound values and time.
    static double get_volume();
    // Returns the value after limiting, not the argument.
    static double set_volume(double volume);
    static double get_pan();
    static double set_pan(double pan);
    // Each call moves the mark, so two users of it shorten each other's intervals.
    static double timeFlag();
    static double set_time(double value);
};

// Writes each entry as a field of the local-storage record `name` and flushes it,
// tracing the outcome ("Error: Failed to save - ", the status, savedLine + name)
// and calling back with the success when a callback is given.
void storeInRecord(const runtime::Ref<runtime::Map>& values, const std::string& name, const std::string& savedLine,
                   const runtime::Dynamic& callback);

}  // namespace quarvel
