// The game with a real window, on an X server of the test's own (Xvfb): a
// window destroyed by another X client ends the game, and so does SIGTERM,
// with status 0 and no hang. Skipped where no X server can be started.
//
// Kept out of the unity batches: Xlib's macros (None, Bool, Status, ...)
// would leak into the sources batched with it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"

#if defined(QUARVEL_TEST_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

#if defined(QUARVEL_TEST_X11)

// Past this the game counts as hung: far above the few frames it takes to
// end, even on a machine at full load, far below "for ever".
constexpr auto kHang = std::chrono::seconds(30);

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Windows found while the server is asked about them may go meanwhile.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// An Xvfb on a display it picks itself, and a connection to it.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::fcntl(fds[1], F_SETFD, 0);
            const int quiet = ::open("/dev/null", O_RDWR);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        // The server writes its display number once it takes connections.
        std::string number;
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && Clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        if (number.find('\n') == std::string::npos) return;
        name_ = ":" + number.substr(0, number.find('\n'));
        display_ = XOpenDisplay(name_.c_str());
        if (display_) previous_ = XSetErrorHandler(ignoreXErrors);
    }
    ~XServer() {
        if (display_) {
            XCloseDisplay(display_);
            XSetErrorHandler(previous_);
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // The viewable window of process `pid` (on the root, or in a frame a
    // window manager gave it), or 0.
    Window windowOf(pid_t pid) const { return windowOf(pid, DefaultRootWindow(display_), 0); }

    // The window's parent, or 0 when that is the root.
    Window parentOf(Window w) const {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return 0;
        if (children) XFree(children);
        return parent == root ? 0 : parent;
    }

    // Puts the window into a frame of the test's own, as a window manager does.
    Window frame(Window w) const {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a)) return 0;
        const Window f = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(a.width),
                                             static_cast<unsigned>(a.height), 0, 0, 0);
        XMapWindow(display_, f);
        XReparentWindow(display_, w, f, 0, 0);
        XMapWindow(display_, w);
        XSync(display_, False);
        return f;
    }

    // Whether a window manager of the common desktop conventions runs.
    bool managed() const {
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &items, &after, &data) == Success &&
                           data && items == 1;
        if (data) XFree(data);
        return found;
    }

private:
    Window windowOf(pid_t pid, Window under, int depth) const {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, under, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        for (unsigned int i = 0; i < n && !found; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1 && format == 32) {
                const unsigned long owner = *reinterpret_cast<unsigned long*>(data);
                XWindowAttributes a;
                if (owner == static_cast<unsigned long>(pid) && XGetWindowAttributes(display_, children[i], &a) &&
                    a.map_state == IsViewable)
                    found = children[i];
            }
            if (data) XFree(data);
            if (!found && depth < 3) found = windowOf(pid, children[i], depth + 1);
        }
        if (children) XFree(children);
        return found;
    }

    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
    XErrorHandler previous_ = nullptr;
};

// A window manager on the server, when one is installed: the players'
// desktops have one, and it gives the game's window a frame and takes its
// full-screen request.
class WindowManager {
public:
    explicit WindowManager(const XServer& x) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
        env.push_back("DISPLAY=" + x.name());
        std::vector<char*> cenv;
        for (std::string& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        for (const char* name : {"openbox", "fluxbox", "icewm"}) {
            if (std::system(("command -v " + std::string(name) + " > /dev/null 2>&1").c_str()) != 0) continue;
            char* argv[] = {const_cast<char*>(name), nullptr};
            pid_ = ::fork();
            if (pid_ == 0) {
                const int quiet = ::open("/dev/null", O_RDWR);
                ::dup2(quiet, 1);
                ::dup2(quiet, 2);
                ::execvpe(name, argv, cenv.data());
                ::_exit(127);
            }
            const auto until = Clock::now() + std::chrono::seconds(10);
            while (!x.managed() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (x.managed()) {
                name_ = name;
                return;
            }
            stop();
        }
    }
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Empty when none runs.
    const std::string& name() const { return name_; }

private:
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string name_;
};

// The game started on the server, its output going to a file.
class GameProcess {
public:
    GameProcess(const std::string& display, const std::vector<std::string>& args) {
        fs::create_directories(home_.path() / "home");
        out_ = home_.path() / "out.txt";
        std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                        "HOME=" + (home_.path() / "home").string(),
                                        "XDG_DATA_HOME=" + (home_.path() / "home").string(),
                                        "DISPLAY=" + display,
                                        "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=/dev/null",
                                        "SDL_DISKAUDIODELAY=0"};
        // The sanitizers' settings of the suite reach the game too.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
        std::vector<std::string> argv = {VEXTORRA_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        for (std::string& e : env) cenv.push_back(e.data());
        cargv.push_back(nullptr);
        cenv.push_back(nullptr);
        const std::string dir = home_.path().string(), out = out_.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(127);
        }
    }
    ~GameProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0 && !ended_; }
    std::string output() const { return readAll(out_); }

    // Waits until the output holds `text`; false when the game ended or the
    // time ran out first.
    bool waitForLine(const std::string& text, std::chrono::seconds most) {
        const auto until = Clock::now() + most;
        while (Clock::now() < until) {
            if (output().find(text) != std::string::npos) return true;
            if (poll()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Waits for the end at most `most`; true when it ended.
    bool waitForEnd(Clock::duration most) {
        const auto until = Clock::now() + most;
        while (!poll() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ended_;
    }
    // -1 unless it exited.
    int exitStatus() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    std::string howItEnded() const {
        if (!ended_) return "still running";
        if (WIFSIGNALED(status_)) return std::string("killed by signal ") + std::to_string(WTERMSIG(status_));
        return "exit status " + std::to_string(WEXITSTATUS(status_));
    }

private:
    bool poll() {
        if (ended_ || pid_ <= 0) return ended_;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    testsupport::TempDir home_;
    fs::path out_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

TEST(WindowLoss, TheGameEndsWithStatus0WhenItsWindowIsDestroyedOrItIsTerminated) {
    if (testsupport::EngineHarness::gameData().empty()) GTEST_SKIP() << "no generated game data";
    XServer x;
    if (!x.display()) GTEST_SKIP() << "no X server (Xvfb) could be started";
    enum class End { DestroyWindow, DestroyFrame, Terminate };
    struct Case {
        const char* what;
        bool managed;  // under a window manager
        std::vector<std::string> args;
        const char* reached;  // the line that shows the moment came
        End end;
    };
    const std::vector<std::string> level = {"--scene", "29"};
    const char* inLevel = "try to set music: normal";
    // The title's scene has just loaded: its 1 s fade-in runs.
    const char* inFade = "try to set music: menu";
    const Case cases[] = {
        {"window destroyed in a level", false, level, inLevel, End::DestroyWindow},
        {"window destroyed in the fade from the logo to the title", false, {}, inFade, End::DestroyWindow},
        {"window destroyed with its frame in a level", false, level, inLevel, End::DestroyFrame},
        {"SIGTERM in a level", false, level, inLevel, End::Terminate},
        {"managed: window destroyed in a level", true, level, inLevel, End::DestroyWindow},
        {"managed: window destroyed with its frame in the fade to the title", true, {}, inFade, End::DestroyFrame},
        {"managed: SIGTERM in a level", true, level, inLevel, End::Terminate},
    };
    std::unique_ptr<WindowManager> manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.managed && !manager) {
            manager = std::make_unique<WindowManager>(x);
            if (manager->name().empty()) std::printf("[ no window manager installed: the managed cases are left out ]\n");
        }
        if (c.managed && manager->name().empty()) continue;
        GameProcess game(x.name(), c.args);
        ASSERT_GT(game.pid(), 0);
        ASSERT_TRUE(game.waitForLine(c.reached, std::chrono::seconds(60))) << game.howItEnded() << "\n" << game.output();
        Window w = 0;
        for (int i = 0; i < 500 && !w; ++i) {
            w = x.windowOf(game.pid());
            if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_NE(w, 0u) << "no window of the game on " << x.name();
        Window frame = 0;
        if (c.end == End::DestroyFrame) {
            frame = c.managed ? x.parentOf(w) : x.frame(w);
            ASSERT_NE(frame, 0u);
        }
        // A few frames on from the moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(game.running()) << game.output();

        const auto begun = Clock::now();
        if (c.end == End::Terminate) {
            ::kill(game.pid(), SIGTERM);
        } else {
            XDestroyWindow(x.display(), c.end == End::DestroyFrame ? frame : w);
            XSync(x.display(), False);
        }
        const bool ended = game.waitForEnd(kHang);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count();
        std::printf("[ %s: ended after %lld ms ]\n", c.what, static_cast<long long>(took));
        ASSERT_TRUE(ended) << "the game hangs\n" << game.output();
        EXPECT_EQ(game.exitStatus(), 0) << game.howItEnded() << "\n" << game.output();
        const std::string out = game.output();
        if (c.end != End::Terminate) {
            EXPECT_NE(out.find("The window was closed from outside: the game ends"), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("ERROR: AddressSanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
    }
}

// The window destroyed as soon as it shows, while the game still makes its
// GL context, asks for full screen and waits for the window to cover the
// screen: each wait ends, and the run with it, as a close request does.
TEST(WindowLoss, AWindowDestroyedInItsFirstMillisecondsEndsTheGameWithStatus0) {
    if (testsupport::EngineHarness::gameData().empty()) GTEST_SKIP() << "no generated game data";
    XServer x;
    if (!x.display()) GTEST_SKIP() << "no X server (Xvfb) could be started";
    const int delaysMs[] = {0, 5, 10, 20, 30};
    struct Round {
        bool managed;
        int rounds;
    };
    const Round kinds[] = {{false, 2}, {true, 1}};
    std::unique_ptr<WindowManager> manager;
    for (const Round& kind : kinds) {
        if (kind.managed) {
            manager = std::make_unique<WindowManager>(x);
            if (manager->name().empty()) {
                std::printf("[ no window manager installed: the managed rounds are left out ]\n");
                continue;
            }
        }
        for (const int delay : delaysMs)
            for (int round = 0; round < kind.rounds; ++round) {
                SCOPED_TRACE(testing::Message() << (kind.managed ? "managed, " : "") << "destroyed " << delay
                                                << " ms after it appeared, round " << round);
                GameProcess game(x.name(), {"--scene", "29"});
                ASSERT_GT(game.pid(), 0);
                Window w = 0;
                const auto until = Clock::now() + std::chrono::seconds(60);
                while (!w && game.running() && Clock::now() < until) {
                    w = x.windowOf(game.pid());
                    if (!w) std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                ASSERT_NE(w, 0u) << "no window of the game on " << x.name() << "\n" << game.output();
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                XDestroyWindow(x.display(), w);
                XSync(x.display(), False);
                const bool ended = game.waitForEnd(kHang);
                ASSERT_TRUE(ended) << "the game hangs\n" << game.output();
                const std::string out = game.output();
                EXPECT_EQ(game.exitStatus(), 0) << game.howItEnded() << "\n" << out;
                EXPECT_NE(out.find("The window was closed from outside: the game ends"), std::string::npos) << out;
                EXPECT_EQ(out.find("X Error"), std::string::npos) << out;
                EXPECT_EQ(out.find("ERROR: AddressSanitizer"), std::string::npos) << out;
                EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;
            }
    }
}

#else

TEST(WindowLoss, TheGameEndsWithStatus0WhenItsWindowIsDestroyedOrItIsTerminated) {
    GTEST_SKIP() << "built without Xlib";
}

TEST(WindowLoss, AWindowDestroyedInItsFirstMillisecondsEndsTheGameWithStatus0) {
    GTEST_SKIP() << "built without Xlib";
}

#endif

}  // namespace
