// The application without a window: a clock moved by hand, and - when asked
// for - a hidden GL context on the window system's offscreen driver, so that
// frames are really rendered and can be read back.

#include <memory>
#include <string>

#include "platform/app/AppHost.h"
#include "platform/app/Application.h"
#include "platform/gl/GLContext.h"
#include "platform/system/Clock.h"
#include "runtime/Trace.h"

namespace platform {

namespace {

class HeadlessHost final : public AppHost {
public:
    const Clock& clock() const override { return clock_; }
    ManualClock* manualClock() override { return &clock_; }

    bool open(const WindowConfig& config, bool offscreenGL, EventSource& events, std::string&) override {
        std::string why;
        if (!events.start(false, why)) QTRACE("SDL events unavailable: " + why);
        if (!offscreenGL) return true;
        gl_ = GLContext::create(contextOptions(config, false));
        if (!gl_) {
            QTRACE("No offscreen GL context (is SDL_VIDEODRIVER=offscreen set?)");
            return false;
        }
        if (config.flags & windowflag::BORDERLESS) gl_->setBordered(false);
        return true;
    }

    GLContext* gl() const override { return gl_.get(); }
    bool close() override { return gl_ && gl_->abandoned(); }
    void releaseGL() override { gl_.reset(); }

private:
    ManualClock clock_;
    std::unique_ptr<GLContext> gl_;
};

}  // namespace

std::unique_ptr<AppHost> makeHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace platform
