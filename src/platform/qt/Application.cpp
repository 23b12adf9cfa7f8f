#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <xcb/xcb.h>

#include "backend/Backend.h"
#include "Desktop.h"
#include "FormWidget.h"
#include "Graphics.h"
#include "Host.h"
#include "Peer.h"
#include "backend/Resources.h"
#include "backend/SeamsAccess.h"
#include "backend/Termination.h"

namespace platform {

namespace {

// The Japanese Windows fonts the layouts name, and the IPA fonts that stand
// in for them here (fontconfig does not alias them by itself).
void SubstituteFonts()
{
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
}

// The program's configuration is its settings file alone, but Qt keeps a
// file of its own under the user's configuration folder (QtProject.conf: the
// colour dialog reads its custom colours from it and writes them back).
// Pointed at a folder that cannot exist, Qt reads nothing and writes nothing
// there, and custom colours last for the run.
void KeepToolkitSettingsOutOfHome()
{
    const QString nowhere = QStringLiteral("/dev/null/nocta");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

// The program's own icon, decoded by the platform; an icon that cannot be
// read leaves the windows with the toolkit's.
QIcon ApplicationIcon()
{
    QIcon icon;
    if (const auto data = ResourceBytes("ICON", "MAINICON")) {
        TIcon decoded;
        try {
            decoded.LoadFromData(*data);
        } catch (const Exception&) {
            return icon;
        }
        icon.addPixmap(QPixmap::fromImage(QImageOf(decoded.Render())));
    }
    return icon;
}

// Requests to end the program reach the event loop through a descriptor; the
// loop, nested or not, ends the program as its user would.
void WatchTerminationRequests()
{
    if (TerminationFd() < 0) return;
    auto* notifier = new QSocketNotifier(TerminationFd(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        DrainTerminationFd();
        EndAsTheUserWould();
    });
}

bool XDisplayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

// Whether a Wayland compositor answers on the socket WAYLAND_DISPLAY names: a
// path, or a name in XDG_RUNTIME_DIR.
bool WaylandDisplayReachable()
{
    const QByteArray name = qgetenv("WAYLAND_DISPLAY");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!name.startsWith('/') && runtime.isEmpty()) return false;
    const QByteArray path = name.startsWith('/') ? name : runtime + '/' + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reachable =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return reachable;
}

// Qt aborts the process when the display it connects to cannot be reached,
// so the display is asked first. Qt takes a Wayland compositor when
// WAYLAND_DISPLAY is set and no platform is named; one that does not answer
// leaves the X display, when there is one, as Qt's own fallback would.
void ChooseReachableDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool wayland = platform.startsWith("wayland") ||
                         (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (wayland) {
        if (WaylandDisplayReachable()) return;
        if (platform.isEmpty() && XDisplayReachable()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            return;
        }
        throw Exception("画面に接続できません。WAYLAND_DISPLAY を確かめてください");
    }
    if ((platform.isEmpty() || platform.startsWith("xcb")) && !XDisplayReachable())
        throw Exception("画面に接続できません。DISPLAY を確かめてください");
}

}  // namespace

void backend::Start()
{
    if (qApp) return;
    ChooseReachableDisplay();
    // The toolkit gets no command-line switches of ours: the program's own
    // arguments are not Qt's.
    static int argc = 1;
    static char name[] = "nocta";
    static char* argv[] = {name, nullptr};
    // A change to a widget is painted on the next pump, not a few milliseconds
    // later: the handlers pump and then block (a pause, a clip), and what they
    // showed must be on screen meanwhile.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    // Painted pixels go to the X server over the connection, not through
    // shared memory: with shared memory Qt waits for a reply from the server
    // before it paints again where it painted last, and the saver's every
    // pump repaints the sheep. That round trip woke the program several
    // times a tick for nothing.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    new QApplication(argc, argv);
    EndAtOnceWhenTheDisplayGoes();
    KeepToolkitSettingsOutOfHome();
    UseDetectableAutoRepeat();
    HoldAFrameInTheSendBuffer();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ApplicationIcon());
    SubstituteFonts();
    SetBackendMessageSink(&MessageBoxSink());
    WatchTerminationRequests();
}

int32_t ScreenPixelsPerInch()
{
    if (!qApp) return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int32_t(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace platform

namespace platform::backend {

void RunLoop()
{
    QApplication::exec();
}

void QuitLoop()
{
    // exit, not quit: with a host's foreign window in the application, Qt
    // ignores quit and the loop would run on.
    QCoreApplication::exit(0);
}

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The events just handled may have scheduled paints, due at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushDisplay();
}

TPoint PrimaryScreenSize()
{
    Start();
    const QSize size = QtPrimaryScreenSize();
    return TPoint{size.width(), size.height()};
}

TPoint HostWindowSize(uintptr_t)
{
    const QSize size = platform::HostWindowSize();
    return TPoint{size.width(), size.height()};
}

bool UseHostWindow(uintptr_t window)
{
    Start();
    return StartHostWindow(window);
}

HWND ApplicationWindowHandle()
{
    return nullptr;
}

void ShowApplicationTitle(const String&)
{
    // No window of the application's own: the title captions the boxes only.
}

void PrepareMainForm(TForm& form)
{
    if (QWidget* widget = WidgetOf(&form)) EmbedInHostWindow(*widget);
}

}  // namespace platform::backend
