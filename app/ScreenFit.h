#pragma once
// The screen setup's arithmetic as three pure steps over plain values, in the
// order the root display object runs them on a measured screen:
//   chooseScale  the image scale bucket, its folder, and whether the screen is wide;
//   fit          this object's scale, its clip and the logical stage size;
//   centre       the offset that centres the scaled stage on the screen.
// Nothing here reads or writes a setting; the trace lines a step stands for
// come back with its result.

#include <cstdint>
#include <string>
#include <vector>

namespace screenfit {

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// The known handheld screens (either orientation), each with an engine flag.
enum class Handheld { None, StandardIOS, ExtendedIOS, IPhone6, IPhone6Plus, TabletIOS };

// The game's screen settings that the steps read.
struct Settings {
    Size stage;  // the logical stage; -1 on a side takes the screen's
    bool landscape = true;
    double maxScale = 1;  // the largest image scale the game ships
    bool stretchToFit = false;
    bool scaleToFit1 = false;
    bool scaleToFit2 = false;
    bool scaleToFit3 = false;
};

struct ScaleChoice {
    // The screen's aspect ratio is larger than the stage's.
    bool wide = false;
    Handheld handheld = Handheld::None;
    // The largest bucket (4, 3, 2, 1.5, else 1) the screen holds the stage at.
    double theoretical = 1;
    // The same bucket capped by maxScale, and its image folder.
    double scale = 1;
    std::string imageBase = "1x";
    // On a wide screen fit 1 and fit 2 trade places, once per run: the fit
    // settings to use from now on, and whether the trade has happened.
    bool scaleToFit1 = false;
    bool scaleToFit2 = false;
    bool fitsExchanged = false;
};

// `fitsExchanged`: the trade happened at an earlier run already.
ScaleChoice chooseScale(Size screen, const Settings& settings, bool fitsExchanged);

struct Fit {
    double scaleX = 1;
    double scaleY = 1;
    Size clip;   // this object's clip, in scaled stage pixels
    Size stage;  // the logical stage size the settings keep afterwards
    bool centred = false;
    // The lines the setup traces for this step, in order.
    std::vector<std::string> trace;
};

// `resolution`: the device's screen resolution (it may differ from the measured
// screen); `settings` with the fit flags of the choice.
Fit fit(Size screen, double resolutionX, double resolutionY, const Settings& settings, const ScaleChoice& choice);

struct Offset {
    double x = 0;
    double y = 0;
};

// Zero unless the fit asks to be centred.
Offset centre(Size screen, const Fit& fit);

}  // namespace screenfit
