// A Wayland desktop of its own for one test: a headless sway, run as an
// unprivileged user (sway refuses to run as root), optionally with XWayland;
// wayvnc on a Unix socket for a virtual pointer and keyboard; the pointer
// and the keys driven over that socket, screenshots through grim.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Process.h"
#include "Screenshot.h"

namespace e2e {

using std::chrono::milliseconds;

struct WaylandOptions {
    int width = 800;
    int height = 600;
    bool xwayland = false;  // an X server for X11 clients, kept up all the time
    milliseconds startTimeout = milliseconds(20000);
    std::filesystem::path logFolder;  // the compositor's and wayvnc's output; required
};

// A window as the compositor describes it.
struct WaylandWindow {
    long id = 0;
    pid_t pid = -1;
    std::string name;   // the title
    std::string shell;  // "xdg_shell" or "xwayland"
    bool fullscreen = false;
    Rect rect;  // where it is on the output
};

class WaylandSession {
public:
    // Starts sway as user and group 65534 with a runtime folder of its own,
    // waits for its socket, then (with XWayland) for the X server to let the
    // test's user in, then wayvnc, and connects to it. A failure fails the
    // running test and leaves Started() false with everything stopped.
    explicit WaylandSession(WaylandOptions options);
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;
    ~WaylandSession();  // Stop()

    bool Started() const { return started_; }
    int Width() const { return options_.width; }
    int Height() const { return options_.height; }
    // For WAYLAND_DISPLAY: the socket's absolute path, which a client of
    // another user reaches without the compositor's runtime folder.
    std::string SocketPath() const { return socket_.string(); }
    // For DISPLAY, with XWayland; empty without.
    const std::string& XDisplayName() const { return xDisplay_; }
    pid_t CompositorPid() const { return compositor_ ? compositor_->Pid() : -1; }

    // The compositor's windows (leaf views), in tree order.
    std::vector<WaylandWindow> Windows();
    // The window of that process, or nothing.
    std::optional<WaylandWindow> WindowOf(pid_t pid);
    // swaymsg with these arguments, run as the compositor's user; its exit
    // status, and its output in `output` if given.
    int Swaymsg(const std::vector<std::string>& args, std::string* output = nullptr);

    // The pointer, through wayvnc's virtual pointer: moves to (x, y) on the
    // output; presses and releases a button (1 left, 2 middle, 3 right) where
    // it is. False when the message could not be sent.
    bool MovePointer(int x, int y);
    bool Click(int button);
    // Puts the pointer at (x, y) and waits until the compositor has taken it.
    bool RestPointerAt(int x, int y);

    // Keys through wayvnc's virtual keyboard, by their X names ("a",
    // "Escape"): pressed and released, or pressed or released alone. False
    // when the name is none or the message could not be sent.
    bool Key(const std::string& key);
    bool KeyDown(const std::string& key);
    bool KeyUp(const std::string& key);

    // The output as grim takes it (the cursor drawn in).
    Screenshot TakeScreenshot();
    bool WaitForScreen(const std::function<bool(const Screenshot&)>& condition,
                       milliseconds timeout, const char* what, Screenshot* last = nullptr);

    // The compositor, wayvnc and whatever the compositor started (XWayland).
    std::vector<pid_t> SessionProcesses() const;

    // Stops wayvnc, then the compositor, and waits until every process of
    // SessionProcesses() has gone (SIGKILL after a grace). Safe to call twice.
    void Stop();

private:
    bool StartCompositor();
    bool StartVnc();
    bool SendPointer();
    bool SendKey(const std::string& key, bool down);
    Command AsCompositorUser(const std::string& program, std::vector<std::string> args);
    Command Client(const std::string& program, std::vector<std::string> args) const;

    WaylandOptions options_;
    std::filesystem::path runtime_;  // the compositor's XDG_RUNTIME_DIR, owned by its user
    std::filesystem::path socket_;
    std::filesystem::path swaySocket_;
    std::string xDisplay_;
    std::unique_ptr<Process> compositor_;
    std::unique_ptr<Process> vnc_;
    int rfb_ = -1;
    int pointerX_ = 0;
    int pointerY_ = 0;
    int buttons_ = 0;
    int shots_ = 0;
    bool started_ = false;
};

}  // namespace e2e
