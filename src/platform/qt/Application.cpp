#include <filesystem>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QSettings>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include "Desktop.h"
#include "FormWidget.h"
#include "Host.h"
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

QIcon ApplicationIcon()
{
    QIcon icon;
    if (const auto data = ResourceBytes("ICON", "MAINICON")) {
        QImage image;
        if (image.loadFromData(data->data(), int(data->size()), "ICO"))
            icon.addPixmap(QPixmap::fromImage(image));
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

String ProgramName()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? String("nocta") : self.stem().string();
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

std::function<void()>& PumpObserver()
{
    static std::function<void()> observer;
    return observer;
}

int32_t ScreenPixelsPerInch()
{
    if (!qApp)
        return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int32_t(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace platform

TApplication::TApplication() : TComponent(nullptr), title_(platform::ProgramName()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // The toolkit starts when the first window needs it: a request that shows
    // nothing (a preview, a password) needs no display at all. The signals that
    // ask the program to end are watched from here on, in every thread.
    platform::WatchTerminationSignals();
    initialized_ = true;
}

void TApplication::FormCreated(TForm& form)
{
    if (!mainForm_)
        mainForm_ = &form;
    form.AfterConstruction();
}

void TApplication::SetHostWindow(HWND window)
{
    platform::StartToolkit();
    platform::StartHostWindow(reinterpret_cast<uintptr_t>(window));
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    if (QWidget* widget = platform::WidgetOf(mainForm_); widget && platform::Hosted())
        platform::EmbedInHostWindow(*widget);
    mainForm_->Show();
    if (terminated_)
        return;
    running_ = true;
    QApplication::exec();
    running_ = false;
}

void TApplication::ProcessMessages()
{
    if (const auto& observer = platform::PumpObserver())
        observer();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The events just handled may have scheduled paints, due at once.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    platform::FlushDisplay();
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Only a running loop is told to end: Qt remembers a quit asked for with
    // no loop running, and would end the next dialog's loop at once.
    if (running_)
        QCoreApplication::exit(0);
}

void TApplication::ShowException(const std::exception& error)
{
    platform::ShowMessageBox(platform::MessageKind::Error, error.what());
}

void TApplication::DestroyForms()
{
    DestroyComponents();
    mainForm_ = nullptr;
}

void TApplication::ResetForTesting()
{
    DestroyForms();
    terminated_ = false;
    title_ = platform::ProgramName();
    showInTaskbar_ = true;
}

int32_t TScreen::Width() const
{
    platform::StartToolkit();
    return platform::PrimaryScreenRect().width();
}

int32_t TScreen::Height() const
{
    platform::StartToolkit();
    return platform::PrimaryScreenRect().height();
}

int32_t TScreen::PixelsPerInch() const
{
    return platform::ScreenPixelsPerInch();
}

namespace {
TApplication theApplication;
TScreen theScreen;
}  // namespace

TApplication* const Application = &theApplication;
TScreen* const Screen = &theScreen;
