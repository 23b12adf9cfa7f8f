/*
 * Runs a private, screenless sway desktop and lets a test drive and inspect it. Construction makes
 * a runtime folder, starts sway, finds its sockets, then connects to a wayvnc server started
 * inside that desktop. Pointer and key events go over this connection as raw RFB messages, window
 * details come from swaymsg's JSON, and pictures come from grim. The order matters: helper
 * commands take their environment from the sockets found while sway starts. Stop undoes all this
 * and also hunts down processes that sway left to the test.
 */
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <algorithm>

#include <X11/Xlib.h>

#include "Wait.h"

namespace e2e {

namespace {

using namespace std::chrono_literals;

// The user and group sway runs as: nobody, which every Debian system has.
constexpr uid_t kCompositorUser = 65534;
constexpr gid_t kCompositorGroup = 65534;

// send may accept only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL turns a
// closed peer into an error return; otherwise SIGPIPE could end the whole test program.
bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// Blocks until exactly `size` bytes have come. A peer that closes early makes recv return 0, which
// counts as failure; a size of 0 succeeds without reading.
bool ReadAll(int fd, void* data, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(fd, bytes, size, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

uint32_t BigEndian32(const unsigned char* bytes)
{
    // The casts come before the shifts, since a top byte of 128 or more shifted by 24 would not
    // fit an int. The bytes 0, 0, 2, 128 give 640.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
           uint32_t(bytes[3]);
}

// Still in the process table: running, or ended and not yet reaped.
bool Alive(pid_t pid)
{
    return pid > 0 && ParentOf(pid) >= 0;
}

// The children of this process that run as `user`: what the compositor
// started and left to the test, its subreaper.
std::vector<pid_t> OrphansOf(uid_t user)
{
    std::vector<pid_t> orphans;
    for (const pid_t pid : ChildrenOf(::getpid())) {
        struct stat info {};
        const std::string path = "/proc/" + std::to_string(pid);
        // The owner of /proc/<pid> tells whose process it is. A process that ended since the
        // listing fails the stat and is left out.
        if (::stat(path.c_str(), &info) == 0 && info.st_uid == user) orphans.push_back(pid);
    }
    return orphans;
}

// Every descendant of `root` in the process table.
std::vector<pid_t> DescendantsOf(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> all;  // pid, parent
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only entries named entirely in digits are processes.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::atoi(name.c_str());
        const pid_t parent = ParentOf(pid);
        if (parent >= 0) all.emplace_back(pid, parent);
    }
    // The table may list a child before its parent, so passes repeat until one adds nothing. With
    // root 10 and the pairs (30, 20), (20, 10), the first pass finds 20, the second 30, and the
    // third ends the loop.
    std::set<pid_t> found{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : all)
            if (found.count(parent) && found.insert(pid).second) grew = true;
    }
    found.erase(root);
    return {found.begin(), found.end()};
}

// A binary PPM (P6, maxval 255) as grim writes it.
Screenshot ReadPpm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like whitespace.
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || maxval != 255) return {};
    const size_t count = size_t(width) * size_t(height);
    std::vector<Rgb> pixels(count);
    std::vector<char> raw(count * 3);
    // A truncated file gives the empty picture, which WaitForScreen treats as not there yet.
    if (!in.read(raw.data(), std::streamsize(raw.size()))) return {};
    for (size_t i = 0; i < count; ++i)
        pixels[i] = Rgb{uint8_t(raw[3 * i]), uint8_t(raw[3 * i + 1]), uint8_t(raw[3 * i + 2])};
    return Screenshot(width, height, std::move(pixels));
}

}  // namespace

WaylandSession::WaylandSession(WaylandOptions options) : options_(std::move(options))
{
    if (options_.logFolder.empty()) {
        ADD_FAILURE() << "a Wayland session needs a log folder";
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(options_.logFolder, error);
    // The compositor's runtime folder must be its user's own, and reachable
    // for it: not below the test's private folders.
    char pattern[] = "/tmp/nocta-wayland-XXXXXX";
    if (!::mkdtemp(pattern)) {
        ADD_FAILURE() << "could not make a runtime folder: " << std::strerror(errno);
        return;
    }
    // Set only after mkdtemp succeeded, so the destructor never deletes a folder this session did
    // not make.
    runtime_ = pattern;
    // sway starts XWayland through a fork that ends at once: the orphan comes
    // to the test, which reaps it, instead of to the system's init.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // mkdtemp makes the folder with mode 0700, so sway could not enter it without this change of
    // owner. Giving a folder away needs root, and so does the later change of user.
    if (::chown(pattern, kCompositorUser, kCompositorGroup) != 0) {
        ADD_FAILURE() << "could not give " << runtime_ << " to the compositor's user";
        return;
    }
    // wayvnc is a client of the compositor, so it is started only once sway is up. A partial start
    // is taken down at once.
    started_ = StartCompositor() && StartVnc();
    if (!started_) Stop();
}

WaylandSession::~WaylandSession()
{
    Stop();
    if (!runtime_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime_, ignored);
    }
}

Command WaylandSession::AsCompositorUser(const std::string& program, std::vector<std::string> args)
{
    Command command;
    // setpriv changes the ids and then becomes the program by exec, so the program keeps the same
    // pid and signals reach it directly.
    command.program = "setpriv";
    command.args = {"--reuid=" + std::to_string(kCompositorUser),
                    "--regid=" + std::to_string(kCompositorGroup), "--clear-groups", program};
    command.args.insert(command.args.end(), args.begin(), args.end());
    command.environment = BaseEnvironment();
    command.environment["HOME"] = runtime_.string();
    command.environment["XDG_RUNTIME_DIR"] = runtime_.string();
    // Both sockets are still unknown when sway itself is started, and each is passed on once
    // found. The bare file name is enough here, because Wayland clients look it up in
    // XDG_RUNTIME_DIR.
    if (!socket_.empty()) command.environment["WAYLAND_DISPLAY"] = socket_.filename().string();
    if (!swaySocket_.empty()) command.environment["SWAYSOCK"] = swaySocket_.string();
    command.logFolder = options_.logFolder;
    return command;
}

Command WaylandSession::Client(const std::string& program, std::vector<std::string> args) const
{
    // No setpriv here: a client runs as the test's own user and can thus write to the test's
    // folders.
    Command command;
    command.program = program;
    command.args = std::move(args);
    command.environment = BaseEnvironment();
    command.environment["WAYLAND_DISPLAY"] = SocketPath();
    command.logFolder = options_.logFolder;
    return command;
}

bool WaylandSession::StartCompositor()
{
    const std::filesystem::path config = runtime_ / "sway.config";
    const std::filesystem::path displayFile = runtime_ / "x-display";
    {
        // The inner block closes the stream, so the configuration is complete on disk before sway
        // reads it.
        std::ofstream out(config);
        out << "output HEADLESS-1 resolution " << options_.width << "x" << options_.height
            << " position 0 0\n";
        // No bar, no borders and no gaps: a client's full-screen window is all there is.
        out << "default_border none\ndefault_floating_border none\n";
        out << "focus_follows_mouse no\n";
        if (options_.xwayland) {
            // Kept up from the start; the X clients of the test run as root,
            // which the X server lets in only when its own user says so.
            out << "xwayland force\n";
            // The display name is written to a .part file and then renamed, so the awaited file
            // never appears half written. The && chain makes it appear only after xhost has let
            // root in.
            out << "exec sh -c 'xhost +si:localuser:root && echo \"$DISPLAY\" > "
                << displayFile.string() << ".part && mv " << displayFile.string() << ".part "
                << displayFile.string() << "'\n";
        } else {
            out << "xwayland disable\n";
        }
    }
    ::chown(config.c_str(), kCompositorUser, kCompositorGroup);

    Command command = AsCompositorUser("sway", {"--config", config.string()});
    // No monitor, no input devices and no GPU are needed: wlroots uses its headless backend,
    // accepts an empty device list and renders in software.
    command.environment["WLR_BACKENDS"] = "headless";
    command.environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
    command.environment["WLR_RENDERER"] = "pixman";
    compositor_ = std::make_unique<Process>(std::move(command));
    if (!compositor_->Started()) return false;

    // Its Wayland socket and its IPC socket appear in the runtime folder.
    const bool ready = WaitUntil(
        [&] {
            // A dead compositor ends the wait early instead of using up the timeout. True
            // therefore does not yet mean success, and the process is checked again below.
            if (!compositor_->Running()) return true;
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(runtime_, error)) {
                const std::string name = entry.path().filename().string();
                // Leaves out the lock file that lies beside the Wayland socket and shares its
                // prefix.
                if (!entry.is_socket(error)) continue;
                if (name.starts_with("wayland-")) socket_ = entry.path();
                if (name.starts_with("sway-ipc.")) swaySocket_ = entry.path();
            }
            return !socket_.empty() && !swaySocket_.empty();
        },
        options_.startTimeout, "sway's sockets");
    if (!ready || !compositor_->Running()) {
        ADD_FAILURE() << "sway did not start: " << compositor_->Stderr();
        return false;
    }
    // The output is there once swaymsg answers with it.
    if (!WaitUntil(
            [&] {
                std::string outputs;
                return Swaymsg({"-t", "get_outputs"}, &outputs) == 0 &&
                       outputs.find("HEADLESS-1") != std::string::npos;
            },
            options_.startTimeout, "sway's headless output"))
        return false;
    if (options_.xwayland) {
        if (!WaitUntil([&] { return std::filesystem::exists(displayFile); }, options_.startTimeout,
                       "XWayland and its access for root"))
            return false;
        // The file exists by now and is complete; getline drops the newline that echo added.
        std::ifstream in(displayFile);
        std::getline(in, xDisplay_);
        if (xDisplay_.empty()) {
            ADD_FAILURE() << "sway named no X display";
            return false;
        }
    }
    return true;
}

bool WaylandSession::StartVnc()
{
    // An empty configuration: no authentication, nothing from a home folder.
    const std::filesystem::path config = runtime_ / "wayvnc.config";
    std::ofstream(config).flush();
    ::chown(config.c_str(), kCompositorUser, kCompositorGroup);
    const std::filesystem::path vncSocket = runtime_ / "vnc";
    vnc_ = std::make_unique<Process>(AsCompositorUser(
        "wayvnc", {"--config", config.string(), "--unix-socket", vncSocket.string()}));
    if (!vnc_->Started()) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and its last byte is left alone, so the path stays terminated. The
    // path is 29 characters long, well within the field.
    std::strncpy(address.sun_path, vncSocket.c_str(), sizeof address.sun_path - 1);
    const bool listening = WaitUntil(
        [&] {
            if (!vnc_->Running()) return true;
            // Each attempt uses a fresh socket, since one whose connect failed cannot be relied on
            // for another try. The one that connects stays in rfb_ for the rest of the session.
            if (rfb_ >= 0) ::close(rfb_);
            rfb_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            return ::connect(rfb_, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                   0;
        },
        options_.startTimeout, "wayvnc's socket");
    if (!listening || !vnc_->Running()) {
        ADD_FAILURE() << "wayvnc did not start: " << vnc_->Stderr();
        return false;
    }
    // RFB 3.8 without authentication, a shared session.
    std::array<char, 12> version{};
    unsigned char count = 0;
    // The || chain runs the handshake in protocol order and stops at the first failure: the
    // server's 12-byte version, the client's reply, then the number of security types. A count of
    // 0 means that the server refuses the connection.
    if (!ReadAll(rfb_, version.data(), version.size()) ||
        std::string(version.data(), 4) != "RFB " || !WriteAll(rfb_, "RFB 003.008\n", 12) ||
        !ReadAll(rfb_, &count, 1) || count == 0) {
        ADD_FAILURE() << "wayvnc's greeting was not RFB";
        return false;
    }
    std::vector<unsigned char> types(count);
    if (!ReadAll(rfb_, types.data(), types.size())) return false;
    // Security type 1 is "None".
    if (std::find(types.begin(), types.end(), 1) == types.end()) {
        ADD_FAILURE() << "wayvnc asks for authentication";
        return false;
    }
    const unsigned char none = 1;
    const unsigned char shared = 1;
    std::array<unsigned char, 4> result{};
    std::array<unsigned char, 24> init{};
    // RFB 3.8 sends a 4-byte result even for type None, and 0 means accepted. The shared flag then
    // asks the server to keep other clients connected, and the server answers with its 24-byte
    // description.
    if (!WriteAll(rfb_, &none, 1) || !ReadAll(rfb_, result.data(), result.size()) ||
        BigEndian32(result.data()) != 0 || !WriteAll(rfb_, &shared, 1) ||
        !ReadAll(rfb_, init.data(), init.size())) {
        ADD_FAILURE() << "wayvnc did not let the test in";
        return false;
    }
    // Width and height take 4 bytes and the pixel format 16, so the length of the desktop name is
    // at offset 20. The name itself is read only to finish the handshake.
    std::vector<char> name(BigEndian32(init.data() + 20));
    if (!ReadAll(rfb_, name.data(), name.size())) return false;
    // The virtual pointer and keyboard are the seat's once a client is in;
    // a key sent before the keyboard is there would be dropped.
    return WaitUntil(
        [&] {
            std::string seats;
            return Swaymsg({"-t", "get_seats"}, &seats) == 0 &&
                   seats.find("\"type\": \"pointer\"") != std::string::npos &&
                   seats.find("\"type\": \"keyboard\"") != std::string::npos;
        },
        options_.startTimeout, "wayvnc's virtual pointer and keyboard on the seat");
}

// Runs one swaymsg process to its end and returns its exit status. The output is filled in
// whatever the status, so callers test the status before they trust the text.
int WaylandSession::Swaymsg(const std::vector<std::string>& args, std::string* output)
{
    Process swaymsg(AsCompositorUser("swaymsg", args));
    const int status = swaymsg.WaitExit(10000ms);
    if (output) *output = swaymsg.Stdout();
    return status;
}

std::vector<WaylandWindow> WaylandSession::Windows()
{
    std::string tree;
    if (Swaymsg({"-t", "get_tree"}, &tree) != 0) return {};
    // The views are the tree's only nodes with a "pid". Each is the object
    // around it; its own fields come first in it, before the nested ones.
    std::vector<WaylandWindow> windows;
    static const std::regex pid(R"re("pid": (\d+))re");
    for (auto it = std::sregex_iterator(tree.begin(), tree.end(), pid);
         it != std::sregex_iterator(); ++it) {
        // Walks back to the brace that opens the object around "pid", counting nested objects on
        // the way. In {"rect": {"x": 1}, "pid": 7} the inner closing brace raises depth to 1, its
        // opening brace lowers it to 0, and the outer one stops the loop with `open` just after
        // it.
        size_t open = size_t(it->position());
        for (int depth = 0; open > 0; --open) {
            if (tree[open - 1] == '}') ++depth;
            if (tree[open - 1] == '{' && depth-- == 0) break;
        }
        // The same count forwards stops on the object's closing brace, so `node` holds the fields
        // without the outer braces.
        size_t close = size_t(it->position());
        for (int depth = 0; close < tree.size(); ++close) {
            if (tree[close] == '{') ++depth;
            if (tree[close] == '}' && depth-- == 0) break;
        }
        const std::string node = tree.substr(open, close - open);
        // The lazy gap takes the first "rect" after the first "id", which are the view's own.
        // [\s\S] is used because a dot does not match line breaks, and positions may be negative
        // while sizes may not.
        static const std::regex fields(
            R"re("id": (\d+)[\s\S]*?"rect": \{\s*"x": (-?\d+),\s*"y": (-?\d+),\s*"width": (\d+),\s*"height": (\d+))re");
        static const std::regex name(R"re("name": ("(?:[^"\\]|\\.)*"|null))re");
        static const std::regex fullscreen(R"re("fullscreen_mode": (\d))re");
        static const std::regex shell(R"re("shell": "(\w+)")re");
        std::smatch m;
        if (!std::regex_search(node, m, fields)) continue;
        WaylandWindow window;
        window.pid = std::stoi((*it)[1]);
        window.id = std::stol(m[1]);
        window.rect = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5])};
        if (std::regex_search(node, m, name) && m[1] != "null") {
            // Only the outer quotes are cut off; JSON escapes inside the title stay as written.
            const std::string quoted = m[1];
            window.name = quoted.substr(1, quoted.size() - 2);
        }
        // Every mode but 0 counts as full screen.
        window.fullscreen = std::regex_search(node, m, fullscreen) && m[1] != "0";
        if (std::regex_search(node, m, shell)) window.shell = m[1];
        windows.push_back(window);
    }
    return windows;
}

std::optional<WaylandWindow> WaylandSession::WindowOf(pid_t pid)
{
    // A process with several windows gives the first in tree order. A failed swaymsg looks the
    // same as no window, since Windows is then empty.
    for (const auto& window : Windows())
        if (window.pid == pid) return window;
    return std::nullopt;
}

bool WaylandSession::SendPointer()
{
    // An RFB pointer event carries the full state, so a move repeats the held buttons and a click
    // repeats the last position. An x of 640 is sent as the bytes 2 and 128.
    if (rfb_ < 0) return false;
    // PointerEvent: type 5, the button mask, x and y, big-endian.
    const std::array<unsigned char, 6> message{5,
                                               static_cast<unsigned char>(buttons_),
                                               static_cast<unsigned char>(pointerX_ >> 8),
                                               static_cast<unsigned char>(pointerX_),
                                               static_cast<unsigned char>(pointerY_ >> 8),
                                               static_cast<unsigned char>(pointerY_)};
    return WriteAll(rfb_, message.data(), message.size());
}

bool WaylandSession::MovePointer(int x, int y)
{
    pointerX_ = x;
    pointerY_ = y;
    return SendPointer();
}

bool WaylandSession::Click(int button)
{
    // The mask has eight bits, one for each button: button 1 is bit 0, and button 3 gives the mask
    // 4.
    if (button < 1 || button > 8) return false;
    buttons_ |= 1 << (button - 1);
    // The release follows the press on one connection: wayvnc passes both
    // on in their order.
    const bool pressed = SendPointer();
    buttons_ &= ~(1 << (button - 1));
    // The release is sent before `pressed` is looked at, so it is tried even if the press failed.
    return SendPointer() && pressed;
}

bool WaylandSession::RestPointerAt(int x, int y)
{
    // wayvnc passes the move on whenever it reads it; the compositor's own
    // move of its cursor to the same point is done once swaymsg returns, and
    // the move from wayvnc that may come after it goes nowhere.
    if (!MovePointer(x, y)) return false;
    return Swaymsg({"seat", "seat0", "cursor", "set", std::to_string(x), std::to_string(y)}) == 0;
}

bool WaylandSession::SendKey(const std::string& key, bool down)
{
    // Takes X keysym names such as "Return" or "F5"; an unknown name gives NoSymbol and nothing is
    // sent. The lookup needs no X display.
    const KeySym keysym = XStringToKeysym(key.c_str());
    if (rfb_ < 0 || keysym == NoSymbol) return false;
    // KeyEvent: type 4, down or up, two bytes of padding, the X keysym, big-endian.
    const auto symbol = static_cast<uint32_t>(keysym);
    // For "Return", keysym 0xff0d, the last four bytes are 0, 0, 0xff and 0x0d.
    const std::array<unsigned char, 8> message{4,
                                               static_cast<unsigned char>(down ? 1 : 0),
                                               0,
                                               0,
                                               static_cast<unsigned char>(symbol >> 24),
                                               static_cast<unsigned char>(symbol >> 16),
                                               static_cast<unsigned char>(symbol >> 8),
                                               static_cast<unsigned char>(symbol)};
    return WriteAll(rfb_, message.data(), message.size());
}

bool WaylandSession::KeyDown(const std::string& key)
{
    return SendKey(key, true);
}
bool WaylandSession::KeyUp(const std::string& key)
{
    return SendKey(key, false);
}
bool WaylandSession::Key(const std::string& key)
{
    return KeyDown(key) && KeyUp(key);
}

Screenshot WaylandSession::TakeScreenshot()
{
    // The counter gives each shot in this session its own file, so a failed grim cannot leave an
    // older picture to be read.
    const std::filesystem::path file =
        options_.logFolder / ("grim-" + std::to_string(shots_++) + ".ppm");
    Process grim(Client("grim", {"-t", "ppm", file.string()}));
    if (grim.WaitExit(10000ms) != 0) {
        ADD_FAILURE() << "grim failed: " << grim.Stderr();
        return {};
    }
    Screenshot shot = ReadPpm(ReadFileBytes(file));
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return shot;
}

bool WaylandSession::WaitForScreen(const std::function<bool(const Screenshot&)>& condition,
                                   milliseconds timeout, const char* what, Screenshot* last)
{
    // Kept outside the lambda so that the last picture outlives the polling: it is saved on a
    // timeout and handed to the caller.
    Screenshot shot;
    const bool held = PollUntil(
        [&] {
            shot = TakeScreenshot();
            return !shot.Empty() && condition(shot);
        },
        timeout);
    if (!held) {
        ADD_FAILURE() << "the screen did not show " << what << " within " << timeout.count()
                      << " ms";
        if (!shot.Empty()) shot.Save(options_.logFolder / "last-screen");
    }
    // Filled on success and on timeout alike; it is empty if the last shot failed.
    if (last) *last = std::move(shot);
    return held;
}

std::vector<pid_t> WaylandSession::SessionProcesses() const
{
    std::vector<pid_t> pids;
    std::vector<pid_t> roots;
    // Either pointer is null if the start failed before that process was made.
    for (const auto* process : {vnc_.get(), compositor_.get()})
        if (process && Alive(process->Pid())) roots.push_back(process->Pid());
    // XWayland, started through a fork that ends at once.
    for (const pid_t orphan : OrphansOf(kCompositorUser))
        if (std::find(roots.begin(), roots.end(), orphan) == roots.end()) roots.push_back(orphan);
    for (const pid_t root : roots) {
        pids.push_back(root);
        for (const pid_t child : DescendantsOf(root))
            pids.push_back(child);
    }
    return pids;
}

void WaylandSession::Stop()
{
    // The list is taken before anything is stopped: once sway exits, its children get a new parent
    // and can no longer be found through it.
    const std::vector<pid_t> session = SessionProcesses();
    if (rfb_ >= 0) {
        ::close(rfb_);
        // Stop runs again from the destructor, and -1 keeps it from closing a descriptor number
        // that may by then belong to something else.
        rfb_ = -1;
    }
    // The client goes before the compositor it is connected to.
    if (vnc_) vnc_->Stop();
    if (compositor_) compositor_->Stop(5000ms);
    // sway ends XWayland as it exits; what is still there after a grace is
    // killed.
    const auto gone = [&] {
        // An ended process stays in the table until it is reaped, and Alive would go on counting
        // it. For pids that are not children of the test, waitpid just fails and the result is
        // ignored.
        for (const pid_t pid : session)
            ::waitpid(pid, nullptr, WNOHANG);  // an orphan of the compositor, now the test's
        return std::none_of(session.begin(), session.end(), Alive);
    };
    // With an empty list this holds at once, so stopping a session that never started costs no
    // wait.
    if (!PollUntil(gone, 5000ms)) {
        for (const pid_t pid : session)
            if (Alive(pid)) ::kill(pid, SIGKILL);
        // Polls again after the kill, because the killed processes still have to be reaped.
        if (!PollUntil(gone, 5000ms)) ADD_FAILURE() << "the Wayland session left processes behind";
    }
}

}  // namespace e2e
