/*
 * Brings up Xvfb, then its monitor layout, then openbox if it is asked for, and takes everything
 * down again. The constructor runs these steps in order, and a step that fails keeps the later
 * ones from starting and leads straight to Stop(). StartServer() has to come first because it
 * learns the display number, and DisplayName() builds from that number the address that xrandr,
 * openbox and the short connections made here use. Each step reports its failures to the running
 * test, mostly with the output of the program concerned.
 */
#include "XServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Wait.h"

namespace e2e {
namespace {

// Reads the display number that Xvfb writes to -displayfd once it is ready.
// Gives up when the server ends first or `timeout` passes.
std::optional<int> ReadDisplayNumber(int fd, Process& server, milliseconds timeout)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Waits in slices of kPollInterval rather than once for the whole timeout, so that the end of
    // the server is noticed between slices. A poll broken off by a signal (EINTR) merely costs a
    // slice.
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(kPollInterval.count()));
        if (ready < 0 && errno != EINTR) return std::nullopt;
        if (ready > 0) {
            char buffer[32];
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) text.append(buffer, static_cast<size_t>(got));
            // The number may arrive in pieces, say "1" and then "2\n", so only the newline shows
            // that it is complete. A read of 0 bytes means that no write end is open any more and
            // nothing further can come.
            if (text.find('\n') != std::string::npos || got == 0) break;
        }
        if (!server.Running()) break;
    }
    // Empty text covers both the timeout and a server that ended without a word. The digit check
    // keeps other output away from stoi, which would throw on it; for "99\n" stoi stops at the
    // newline and gives 99.
    if (text.empty() || text.find_first_not_of("0123456789\n") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

}  // namespace

XServer::XServer(ServerOptions options) : options_(std::move(options))
{
    // The folder has to be settled before StartServer(), since every command started below takes
    // logFolder_ for its output.
    if (options_.logFolder.empty()) {
        ownLogs_ = std::make_unique<TempFolder>();
        logFolder_ = ownLogs_->Path();
    } else {
        logFolder_ = options_.logFolder;
    }
    // The && chain stops at the first failure. It also puts the monitors in place before openbox
    // starts, so the manager finds the final layout.
    started_ = StartServer() && SetMonitors() && (!options_.windowManager || StartWindowManager());
    if (!started_) Stop();
}

XServer::~XServer()
{
    Stop();
}

bool XServer::StartServer()
{
    int fds[2];
    // Close-on-exec keeps the child from inheriting either end under its own number; the server is
    // handed the write end through passAsFd3 instead.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2 failed";
        return false;
    }
    Command command;
    command.program = "Xvfb";
    const std::string screen =
        std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    // The 3 after -displayfd has to agree with passAsFd3. With -noreset the server keeps its state
    // when its last client leaves, which happens here after each probing connection and each
    // xrandr run; a reset would drop the monitors set so far.
    command.args = {"-displayfd", "3", "-screen", "0", screen, "-noreset", "-nolisten", "tcp"};
    command.logFolder = logFolder_;
    command.passAsFd3 = fds[1];
    // Our copy of the write end is closed right after this. While it stayed open,
    // ReadDisplayNumber() could never see the end of the pipe when Xvfb ends early.
    server_ = std::make_unique<Process>(std::move(command));
    ::close(fds[1]);
    const auto number = server_->Started()
                            ? ReadDisplayNumber(fds[0], *server_, options_.startTimeout)
                            : std::nullopt;
    ::close(fds[0]);
    if (!number) {
        ADD_FAILURE() << "Xvfb did not report a display within " << options_.startTimeout.count()
                      << " ms; its output:\n"
                      << server_->Stderr();
        return false;
    }
    displayNumber_ = *number;

    // The number comes once the server listens; a connection proves it.
    const std::string name = DisplayName();
    // This wait gets startTimeout anew, on top of the time already spent waiting for the number.
    const bool accepts = WaitUntil(
        [&] {
            Display* display = XOpenDisplay(name.c_str());
            if (!display) return false;
            XCloseDisplay(display);
            return true;
        },
        options_.startTimeout, "Xvfb on " + name + " to accept connections");
    return accepts;
}

bool XServer::SetMonitors()
{
    // Xvfb's one output is "screen". The first monitor takes it over, so that
    // the output's own monitor (the whole screen) goes; the others have none.
    const auto millimetres = [](int pixels) { return std::to_string(pixels * 254 / 960); };
    for (size_t index = 0; index < options_.monitors.size(); ++index) {
        const Monitor& monitor = options_.monitors[index];
        // xrandr takes a leading "*" as the mark of the primary monitor, so the first one may be
        // called "*monitor0".
        const std::string name = (monitor.primary ? "*" : "") + ("monitor" + std::to_string(index));
        // Pixels/millimetres for each side, then the offset. The millimetres are those of 96 dots
        // per inch, rounded down: 800 by 600 at the origin gives "800/211x600/158+0+0".
        const std::string geometry =
            std::to_string(monitor.width) + "/" + millimetres(monitor.width) + "x" +
            std::to_string(monitor.height) + "/" + millimetres(monitor.height) + "+" +
            std::to_string(monitor.x) + "+" + std::to_string(monitor.y);
        Command command;
        command.program = "xrandr";
        command.args = {"--setmonitor", name, geometry, index == 0 ? "screen" : "none"};
        command.environment["DISPLAY"] = DisplayName();
        command.logFolder = logFolder_;
        Process xrandr(std::move(command));
        // Each xrandr has to end before the next starts, so the first monitor has taken over the
        // output by the time the others are added.
        const int status = xrandr.WaitExit(options_.startTimeout);
        if (status != 0) {
            ADD_FAILURE() << "xrandr --setmonitor " << name << " " << geometry << " ended with "
                          << status << ":\n"
                          << xrandr.Stderr();
            return false;
        }
    }
    return true;
}

bool XServer::StartWindowManager()
{
    managerProfile_ = std::make_unique<Profile>();
    Command command;
    command.program = "openbox";
    command.args = {"--sm-disable"};
    command.environment["DISPLAY"] = DisplayName();
    managerProfile_->ApplyTo(command.environment);
    command.logFolder = logFolder_;
    windowManager_ = std::make_unique<Process>(std::move(command));
    if (!windowManager_->Started()) return false;

    Display* display = XOpenDisplay(DisplayName().c_str());
    if (!display) {
        ADD_FAILURE() << "cannot connect to " << DisplayName();
        return false;
    }
    // A window manager announces itself by owning WM_S<screen> (ICCCM 2.8),
    // but openbox takes it before its event loop runs, and a map request
    // that comes in between is often lost for good. It is ready once it has
    // managed (given WM_STATE to) a window of ours, which asks again while
    // it stays unmapped on the root, and once more (unmapped first) when it
    // got mapped there before the manager redirected anything.
    const Atom selection = XInternAtom(display, "WM_S0", False);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Window root = DefaultRootWindow(display);
    // The probe starts out unmapped. The loop below maps it only once the manager owns the
    // selection.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    bool died = false;
    int ticksMappedUnmanaged = 0;
    const bool managed = PollUntil(
        [&] {
            // Answering true ends the polling at once instead of sitting out the timeout; `died`
            // then tells this case from success.
            if (!windowManager_->Running()) {
                died = true;
                return true;
            }
            if (XGetSelectionOwner(display, selection) == 0) return false;
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // A length of 0 asks for no content, only whether the property exists: type stays 0
            // while WM_STATE is not set. Xlib may still hand out a buffer, which has to be freed.
            XGetWindowProperty(display, probe, wmState, 0, 0, False, AnyPropertyType, &type,
                               &format, &count, &after, &data);
            if (data) XFree(data);
            if (type != 0) return true;

            Window treeRoot = 0, parent = 0;
            Window* children = nullptr;
            unsigned int childCount = 0;
            XQueryTree(display, probe, &treeRoot, &parent, &children, &childCount);
            if (children) XFree(children);
            if (parent != root) return false;  // being framed just now
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, probe, &attributes);
            if (attributes.map_state == IsUnmapped) {
                XMapWindow(display, probe);
                ticksMappedUnmanaged = 0;
            } else if (++ticksMappedUnmanaged >= 10) {
                // Mapping a window that is already mapped does nothing, so it is unmapped first to
                // make the manager see a new request. Ten looks in a row leave a slow manager time
                // to act on the earlier one.
                XUnmapWindow(display, probe);
                XMapWindow(display, probe);
                ticksMappedUnmanaged = 0;
            }
            // Sends the map requests now; otherwise they would sit in Xlib's buffer until the next
            // look asks the server something.
            XFlush(display);
            return false;
        },
        options_.startTimeout);
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    if (managed && !died) return true;
    ADD_FAILURE() << "openbox did not take WM_S0 and manage a window within "
                  << options_.startTimeout.count() << " ms" << (died ? " (it ended)" : "")
                  << "; its output:\n"
                  << windowManager_->Stderr();
    return false;
}

void XServer::Stop()
{
    // The manager goes first, while the server it is connected to still runs. Either pointer is
    // null when the start failed before that step.
    if (windowManager_) windowManager_->Stop();
    if (server_) server_->Stop(milliseconds(5000));
}

}  // namespace e2e
