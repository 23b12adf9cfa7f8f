// The message and error boxes, the colour and font dialogs, and this
// platform's standard about dialog. They are Qt's own widgets, never the
// desktop's native dialogs, so that they look and behave alike everywhere and
// a test can drive them.
#include <sys/utsname.h>

#include <atomic>
#include <fstream>

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFontDialog>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "Dialogs.h"
#include "Forms.h"
#include "Peer.h"
#include "Seams.h"
#include "Termination.h"
#include "WinApi.h"

namespace platform {

namespace {

std::atomic<DialogDriver*> dialogDriver{nullptr};

// The window a dialog belongs to: the active one, else the main form's.
QWidget* DialogOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return WidgetOf(Application->MainForm());
}

// Hands the dialog, once it is up, to the test's driver if one is set; the
// driver's answer is applied to the real dialog.
void DriveWhenShown(QDialog& dialog, DialogKind kind,
                    const std::function<void(DialogRequest&)>& describe,
                    const std::function<void(const DialogRequest&)>& apply)
{
    if (!dialogDriver.load())
        return;
    QTimer::singleShot(0, &dialog, [&dialog, kind, describe, apply] {
        DialogDriver* driver = dialogDriver.load();
        if (!driver)
            return;
        DialogRequest request;
        request.kind = kind;
        request.caption = dialog.windowTitle().toStdString();
        request.ownerDisabled = QApplication::activeModalWidget() == &dialog;
        describe(request);
        DialogRequest answer = request;
        if (driver->Answer(request, answer)) {
            apply(answer);
            dialog.accept();
        } else {
            dialog.reject();
        }
    });
}

QColor ColorOfNumber(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t NumberOfColor(const QColor& color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

DialogFont DialogFontOf(const QFont& font)
{
    return DialogFont{font.family().toStdString(), font.pointSize(), font.bold(), font.italic()};
}

QFont QFontOfDialogFont(const DialogFont& font)
{
    QFont qfont(QString::fromStdString(font.name));
    qfont.setPointSize(std::max(1, font.size));
    qfont.setBold(font.bold);
    qfont.setItalic(font.italic);
    return qfont;
}

// The program's own window on screen that is kept above all others (a saver
// covering the screen), the active one first; null when there is none.
QWidget* TopmostWindow(const QWidget& besides)
{
    const auto topmost = [&besides](QWidget* window) {
        return window && window != &besides && window->isVisible() &&
               (window->windowFlags() & Qt::WindowStaysOnTopHint);
    };
    if (QWidget* active = QApplication::activeWindow(); topmost(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (topmost(window))
            return window;
    return nullptr;
}

// A box must be seen and answered even when a topmost window of the program
// covers the screen. It is made transient for that window: a window manager
// keeps a full-screen window over everything else while it or one of its
// transients has the focus, and stacks the transients over it. It is kept
// above as well, so that it stays over the full-screen window once that one
// has lost the focus to it, whether or not the manager follows transients.
// With no window manager the box is mapped and raised last, which puts it on
// top, and nothing raises the full-screen window again while it is up.
void KeepAboveTopmost(QDialog& dialog)
{
    QWidget* topmost = TopmostWindow(dialog);
    if (!topmost)
        return;
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A dialog with a parent is already transient for the parent's window.
    if (dialog.parentWidget())
        return;
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(topmost->windowHandle());
}

// The pointer shows while a box is up, whatever the windows beneath did with
// it; afterwards the cursor display count is what it was, so a saver that
// goes on has its cursor hidden again.
class CursorShown {
public:
    CursorShown()
    {
        do
            ++raised_;
        while (ShowCursor(TRUE) < 0);
    }
    ~CursorShown()
    {
        for (; raised_ > 0; --raised_)
            ShowCursor(FALSE);
    }
    CursorShown(const CursorShown&) = delete;
    CursorShown& operator=(const CursorShown&) = delete;

private:
    int raised_ = 0;
};

// Shows the dialog application-modal, above the program's topmost window and
// with the pointer, and handles messages until it is closed, as ShowModal
// does for forms. QDialog::exec would return at once once the application has
// been asked to quit.
int RunModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    KeepAboveTopmost(dialog);
    const CursorShown cursor;
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // A program asked to end waits for no answer: the box or dialog is
    // cancelled, as its close box would.
    while (dialog.isVisible() && !TerminationRequested())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

// The platform's own message boxes: modal, with OK, captioned with the
// application title.
class MessageBoxes final : public MessageSink {
public:
    void Show(MessageKind kind, const std::string& text) override
    {
        QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                        QString::fromStdString(Application->Title()), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        DriveWhenShown(
            box, DialogKind::Message,
            [&box](DialogRequest& request) {
                request.text = box.text().toStdString();
                request.staysOnTop = box.windowFlags() & Qt::WindowStaysOnTopHint;
            },
            [](const DialogRequest&) {});
        RunModal(box);
    }
};

}  // namespace

MessageSink& MessageBoxSink()
{
    static MessageBoxes boxes;
    return boxes;
}

DialogDriver* SetDialogDriver(DialogDriver* driver)
{
    return dialogDriver.exchange(driver);
}

}  // namespace platform

bool TColorDialog::Execute()
{
    platform::StartToolkit();
    QColorDialog dialog(platform::QColorOf(color_), platform::DialogOwner());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    platform::DriveWhenShown(
        dialog, platform::DialogKind::Color,
        [&dialog](platform::DialogRequest& request) {
            request.color = platform::NumberOfColor(dialog.currentColor());
        },
        [&dialog](const platform::DialogRequest& answer) {
            dialog.setCurrentColor(platform::ColorOfNumber(answer.color));
        });
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return false;
    color_ = TColor(platform::NumberOfColor(dialog.selectedColor()));
    return true;
}

bool TFontDialog::Execute()
{
    platform::StartToolkit();
    QFont initial(QString::fromStdString(font_.Name()));
    initial.setPointSize(std::max(1, font_.Size()));
    initial.setBold(font_.Style() & fsBold);
    initial.setItalic(font_.Style() & fsItalic);
    initial.setUnderline(font_.Style() & fsUnderline);
    initial.setStrikeOut(font_.Style() & fsStrikeOut);
    QFontDialog dialog(initial, platform::DialogOwner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    platform::DriveWhenShown(
        dialog, platform::DialogKind::Font,
        [&dialog](platform::DialogRequest& request) {
            request.font = platform::DialogFontOf(dialog.currentFont());
        },
        [&dialog](const platform::DialogRequest& answer) {
            dialog.setCurrentFont(platform::QFontOfDialogFont(answer.font));
        });
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    font_.SetName(chosen.family().toStdString());
    // Sizes come in points; a font given in pixels converts at the screen's
    // resolution.
    const int points = chosen.pointSize() > 0
                           ? chosen.pointSize()
                           : MulDiv(chosen.pixelSize(), 72, platform::ScreenPixelsPerInch());
    if (minFontSize_ > 0 || maxFontSize_ > 0) {
        int limited = points;
        if (minFontSize_ > 0)
            limited = std::max(limited, minFontSize_);
        if (maxFontSize_ > 0)
            limited = std::min(limited, maxFontSize_);
        font_.SetSize(limited);
    } else {
        font_.SetSize(points);
    }
    TFontStyles style = 0;
    if (chosen.bold())
        style |= fsBold;
    if (chosen.italic())
        style |= fsItalic;
    if (chosen.underline())
        style |= fsUnderline;
    if (chosen.strikeOut())
        style |= fsStrikeOut;
    font_.SetStyle(style);
    return true;
}

namespace {

// "Debian GNU/Linux 12 (bookworm)", else the kernel's name.
QString OperatingSystemName()
{
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line))
        if (line.starts_with("PRETTY_NAME=")) {
            QString name = QString::fromStdString(line.substr(12)).trimmed();
            if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
                name.back() == name.front())
                name = name.mid(1, name.size() - 2);
            if (!name.isEmpty())
                return name;
        }
    utsname system{};
    if (uname(&system) == 0)
        return QString::fromLocal8Bit(system.sysname);
    return QStringLiteral("Linux");
}

// The kernel's name and release, as `uname -sr` gives them.
QString KernelVersion()
{
    utsname system{};
    if (uname(&system) != 0)
        return {};
    return QString::fromLocal8Bit(system.sysname) + ' ' + QString::fromLocal8Bit(system.release);
}

}  // namespace

// `icon` is a TIcon's Handle(); null, or a handle that names no live icon,
// shows the system's icon.
int ShellAboutA(HWND owner, LPCSTR title, LPCSTR otherText, HICON icon)
{
    platform::StartToolkit();
    const QString fullTitle = QString::fromUtf8(title ? title : "");
    const qsizetype hash = fullTitle.indexOf('#');
    const QString caption = hash < 0 ? fullTitle : fullTitle.left(hash);
    const QString product = hash < 0 ? QString() : fullTitle.mid(hash + 1);

    QStringList lines;
    lines << (product.isEmpty() ? OperatingSystemName() : OperatingSystemName() + ' ' + product);
    lines << KernelVersion();
    lines << QStringLiteral("Qt ") + QString::fromLatin1(qVersion());
    if (otherText && *otherText)
        lines << QString() << QString::fromUtf8(otherText);

    QWidget* ownerWidget = platform::WidgetOf(platform::FormOfHandle(owner));
    QMessageBox box(ownerWidget ? ownerWidget : platform::DialogOwner());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(lines.join('\n'));
    box.setStandardButtons(QMessageBox::Ok);
    QPixmap picture;
    if (const TIcon* own = platform::IconOfHandle(icon); own && !own->Empty()) {
        const ArgbImage image = own->Render();
        QImage qimage(image.width, image.height, QImage::Format_ARGB32);
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                qimage.setPixel(x, y, image.At(x, y));
        picture = QPixmap::fromImage(qimage);
    } else if (!QApplication::windowIcon().isNull()) {
        picture = QApplication::windowIcon().pixmap(32, 32);
    } else {
        picture = box.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    }
    box.setIconPixmap(picture);
    platform::DriveWhenShown(
        box, platform::DialogKind::About,
        [&box](platform::DialogRequest& request) {
            request.text = box.text().toStdString();
            request.hasIcon = !box.iconPixmap().isNull();
        },
        [](const platform::DialogRequest&) {});
    platform::RunModal(box);
    return TRUE;
}
