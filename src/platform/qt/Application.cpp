#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include "Backend.h"
#include "Desktop.h"
#include "FormWidget.h"
#include "Graphics.h"
#include "Host.h"
#include "Peer.h"
#include "Resources.h"
#include "SeamsAccess.h"
#include "Termination.h"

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
    if (TerminationFd() < 0)
        return;
    auto* notifier = new QSocketNotifier(TerminationFd(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        DrainTerminationFd();
        EndAsTheUserWould();
    });
}

// Whether the display that Qt is about to connect to can be reached: Qt
// aborts the process when it cannot, so ask first.
bool DisplayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    if (platform.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

}  // namespace

void StartToolkit()
{
    if (qApp)
        return;
    if (!DisplayReachable())
        throw Exception("画面に接続できません。DISPLAY を確かめてください");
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
    new QApplication(argc, argv);
    KeepToolkitSettingsOutOfHome();
    UseDetectableAutoRepeat();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ApplicationIcon());
    SubstituteFonts();
    SetBackendMessageSink(&MessageBoxSink());
    WatchTerminationRequests();
}

int32_t ScreenPixelsPerInch()
{
    if (!qApp)
        return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int32_t(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace platform

namespace platform::backend {

void Start()
{
    StartToolkit();
}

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

int32_t ScreenWidth()
{
    StartToolkit();
    return PrimaryScreenRect().width();
}

int32_t ScreenHeight()
{
    StartToolkit();
    return PrimaryScreenRect().height();
}

void UseHostWindow(uintptr_t window)
{
    StartToolkit();
    StartHostWindow(window);
}

HWND ApplicationWindowHandle()
{
    return nullptr;
}

void PrepareMainForm(TForm& form)
{
    if (QWidget* widget = WidgetOf(&form))
        EmbedInHostWindow(*widget);
}

}  // namespace platform::backend
