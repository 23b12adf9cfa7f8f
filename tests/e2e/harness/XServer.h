// A virtual X server (Xvfb) of its own for one test, optionally with a real
// window manager (openbox) on it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Process.h"
#include "Profile.h"

namespace e2e {

using std::chrono::milliseconds;

// A part of the screen that the server reports as a monitor of its own
// (RandR 1.5 monitors, set with xrandr --setmonitor).
struct Monitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
};

struct ServerOptions {
    ServerOptions(int screenWidth = 800, int screenHeight = 600, bool withWindowManager = false)
        : width(screenWidth), height(screenHeight), windowManager(withWindowManager)
    {
    }
    int width;
    int height;
    bool windowManager;  // start openbox once the server runs
    // Empty: the whole screen is one monitor.
    std::vector<Monitor> monitors;
    milliseconds startTimeout = milliseconds(15000);  // for the server and for the manager each
    std::filesystem::path logFolder;  // Xvfb's and openbox's output; empty: a temporary one
};

class XServer {
public:
    // Starts Xvfb on a display number it picks itself and waits until it
    // takes connections, then the window manager if asked for and waits until
    // it owns the WM_S0 selection and manages windows. A failure fails the running test and
    // leaves Started() false, with everything stopped again.
    explicit XServer(ServerOptions options = {});
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();  // Stop()

    bool Started() const { return started_; }
    int DisplayNumber() const { return displayNumber_; }
    std::string DisplayName() const { return ":" + std::to_string(displayNumber_); }  // for DISPLAY
    int Width() const { return options_.width; }
    int Height() const { return options_.height; }
    bool HasWindowManager() const { return windowManager_ != nullptr; }
    pid_t ServerPid() const { return server_ ? server_->Pid() : -1; }
    pid_t WindowManagerPid() const { return windowManager_ ? windowManager_->Pid() : -1; }
    const std::filesystem::path& LogFolder() const { return logFolder_; }

    // Whether Xvfb still runs (false once it has gone).
    bool ServerRunning() const { return server_ && server_->Running(); }

    // Stops the window manager, then the server: SIGTERM, SIGKILL after a
    // timeout, reaped. Safe to call twice. Every X connection to the server
    // must be closed first.
    void Stop();

private:
    bool StartServer();
    bool SetMonitors();
    bool StartWindowManager();

    ServerOptions options_;
    std::unique_ptr<TempFolder> ownLogs_;
    std::unique_ptr<Profile> managerProfile_;  // keeps openbox off the developer's own settings
    std::filesystem::path logFolder_;
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> windowManager_;
    int displayNumber_ = -1;
    bool started_ = false;
};

}  // namespace e2e
