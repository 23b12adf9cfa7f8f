#include "Input.h"

#include <gtest/gtest.h>

#include "Process.h"
#include "Profile.h"
#include "XServer.h"

namespace e2e {
namespace {

constexpr milliseconds kCommandTimeout{5000};

}  // namespace

Input::Input(const XServer& server) : display_(server.DisplayName()) {}
Input::Input(std::string displayName) : display_(std::move(displayName)) {}

bool Input::Run(const std::vector<std::string>& args)
{
    TempFolder logs;
    Command command;
    command.program = "xdotool";
    command.args = args;
    command.environment["DISPLAY"] = display_;
    command.logFolder = logs.Path();
    Process xdotool(std::move(command));
    // xdotool flushes and closes its connection before it ends, and the
    // server handles a client's requests in order: once it has ended, the
    // events are in the server's queue.
    const int status = xdotool.WaitExit(kCommandTimeout);
    if (status == 0) return true;
    std::string line = "xdotool";
    for (const auto& arg : args)
        line += " " + arg;
    ADD_FAILURE() << line << " ended with " << status << ": " << xdotool.Stderr();
    return false;
}

bool Input::MoveMouse(int x, int y)
{
    return Run({"mousemove", std::to_string(x), std::to_string(y)});
}

bool Input::MoveMouseBy(int dx, int dy)
{
    // "--" so that a negative step is not read as an option.
    return Run({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)});
}

bool Input::Click(int button)
{
    return Run({"click", std::to_string(button)});
}
bool Input::ButtonDown(int button)
{
    return Run({"mousedown", std::to_string(button)});
}
bool Input::ButtonUp(int button)
{
    return Run({"mouseup", std::to_string(button)});
}
bool Input::Key(const std::string& keys)
{
    return Run({"key", keys});
}
bool Input::KeyDown(const std::string& keys)
{
    return Run({"keydown", keys});
}
bool Input::KeyUp(const std::string& keys)
{
    return Run({"keyup", keys});
}

}  // namespace e2e
