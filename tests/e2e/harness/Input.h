// Real X input, sent the way a user's devices would through the XTEST
// extension, by xdotool.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;
class XServer;

class Input {
public:
    explicit Input(const XServer& server);
    explicit Input(std::string displayName);

    // Each call returns once the server has taken the events; an xdotool
    // that fails or hangs fails the running test and answers false.
    bool MoveMouse(int x, int y);      // absolute, screen pixels
    bool MoveMouseBy(int dx, int dy);  // relative to where the pointer is
    bool Click(int button = 1);        // press and release; 1 left, 2 middle, 3 right, 4/5 wheel
    bool ButtonDown(int button = 1);
    bool ButtonUp(int button = 1);
    // Keys by X keysym name: "a", "Return", "Escape", "shift+Tab", ...
    bool Key(const std::string& keys);
    bool KeyDown(const std::string& keys);
    bool KeyUp(const std::string& keys);
    // Any other xdotool command line.
    bool Run(const std::vector<std::string>& args);

private:
    std::string display_;
};

}  // namespace e2e
