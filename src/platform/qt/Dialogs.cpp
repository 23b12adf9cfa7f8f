// The message and error boxes, the colour and font dialogs, and this
// platform's standard about dialog. They are Qt's own widgets, never the
// desktop's native dialogs, so that they look and behave alike everywhere and
// a test can drive them.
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

#include "backend/Backend.h"
#include "Forms.h"
#include "Peer.h"
#include "Seams.h"
#include "backend/Termination.h"

namespace platform {

namespace {

// The window a dialog belongs to: the active one, else the main form's.
QWidget* DialogOwner()
{
    if (QWidget* active = QApplication::activeWindow()) return active;
    return WidgetOf(Application->MainForm());
}

// A Qt dialog as the driver sees it: `describe` adds what its kind shows,
// `apply` takes the driver's value.
class QtShownDialog final : public ShownDialog {
public:
    QtShownDialog(QDialog& dialog, const std::function<void(DialogRequest&)>& describe,
                  const std::function<void(const DialogRequest&)>& apply)
        : dialog_(dialog), describe_(describe), apply_(apply)
    {
    }

    void Describe(DialogRequest& request) const override
    {
        request.caption = dialog_.windowTitle().toStdString();
        request.ownerDisabled = QApplication::activeModalWidget() == &dialog_;
        describe_(request);
    }
    void Accept(const DialogRequest& answer) override
    {
        apply_(answer);
        dialog_.accept();
    }
    void Cancel() override { dialog_.reject(); }

private:
    QDialog& dialog_;
    const std::function<void(DialogRequest&)>& describe_;
    const std::function<void(const DialogRequest&)>& apply_;
};

// Hands the dialog, once it is up, to the test's driver if one is set.
void DriveWhenShown(QDialog& dialog, DialogKind kind,
                    const std::function<void(DialogRequest&)>& describe,
                    const std::function<void(const DialogRequest&)>& apply)
{
    if (!DialogDriven()) return;
    QTimer::singleShot(0, &dialog, [&dialog, kind, describe, apply] {
        QtShownDialog shown(dialog, describe, apply);
        DriveDialog(kind, shown);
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

// The window a box kept above is made transient for: the active one when it
// is kept above as well (a box over a box), else the topmost form's.
QWidget* TransientParentAbove(const QWidget& box, TForm& topmost)
{
    if (QWidget* active = QApplication::activeWindow();
        active && active != &box && active->isVisible() &&
        (active->windowFlags() & Qt::WindowStaysOnTopHint))
        return active;
    return WidgetOf(&topmost);
}

// A box must be seen and answered even when a topmost form of the program
// covers the screen (see TopmostForm). It is made transient for its window: a
// window manager keeps a full-screen window over everything else while it or
// one of its transients has the focus, and stacks the transients over it. It
// is kept above as well, so that it stays over the full-screen window once
// that one has lost the focus to it, whether or not the manager follows
// transients. With no window manager the box is mapped and raised last, which
// puts it on top, and nothing raises the full-screen window again while it is
// up.
void KeepAboveTopmost(QDialog& dialog)
{
    TForm* topmost = TopmostForm();
    if (!topmost) return;
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A dialog with a parent is already transient for the parent's window.
    if (dialog.parentWidget()) return;
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        if (QWidget* above = TransientParentAbove(dialog, *topmost))
            window->setTransientParent(above->windowHandle());
}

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
    if (dialog.isVisible()) dialog.reject();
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

}  // namespace platform

namespace platform::backend {

bool RunColorDialog(uint32_t initial, uint32_t& chosen)
{
    backend::Start();
    QColorDialog dialog(ColorOfNumber(initial), DialogOwner());
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    DriveWhenShown(
        dialog, DialogKind::Color,
        [&dialog](DialogRequest& request) { request.color = NumberOfColor(dialog.currentColor()); },
        [&dialog](const DialogRequest& answer) {
            dialog.setCurrentColor(ColorOfNumber(answer.color));
        });
    if (RunModal(dialog) != QDialog::Accepted) return false;
    chosen = NumberOfColor(dialog.selectedColor());
    return true;
}

bool RunFontDialog(const FontChoice& initial, FontChoice& chosen)
{
    backend::Start();
    QFont start(QString::fromStdString(initial.name));
    start.setPointSize(initial.points);
    start.setBold(initial.style & fsBold);
    start.setItalic(initial.style & fsItalic);
    start.setUnderline(initial.style & fsUnderline);
    start.setStrikeOut(initial.style & fsStrikeOut);
    QFontDialog dialog(start, DialogOwner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    DriveWhenShown(
        dialog, DialogKind::Font,
        [&dialog](DialogRequest& request) { request.font = DialogFontOf(dialog.currentFont()); },
        [&dialog](const DialogRequest& answer) {
            dialog.setCurrentFont(QFontOfDialogFont(answer.font));
        });
    if (RunModal(dialog) != QDialog::Accepted) return false;
    const QFont font = dialog.selectedFont();
    chosen.name = font.family().toStdString();
    chosen.points = std::max(0, font.pointSize());
    chosen.pixels = std::max(0, font.pixelSize());
    chosen.style = 0;
    if (font.bold()) chosen.style |= fsBold;
    if (font.italic()) chosen.style |= fsItalic;
    if (font.underline()) chosen.style |= fsUnderline;
    if (font.strikeOut()) chosen.style |= fsStrikeOut;
    return true;
}

void RunAboutBox(TForm* owner, const String& caption, const String& text, const ArgbImage* icon)
{
    backend::Start();
    QWidget* ownerWidget = WidgetOf(owner);
    QMessageBox box(ownerWidget ? ownerWidget : DialogOwner());
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setStandardButtons(QMessageBox::Ok);
    QPixmap picture;
    if (icon) {
        QImage image(icon->width, icon->height, QImage::Format_ARGB32);
        for (int32_t y = 0; y < icon->height; ++y)
            for (int32_t x = 0; x < icon->width; ++x)
                image.setPixel(x, y, icon->At(x, y));
        picture = QPixmap::fromImage(image);
    } else if (!QApplication::windowIcon().isNull()) {
        picture = QApplication::windowIcon().pixmap(32, 32);
    } else {
        picture = box.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    }
    box.setIconPixmap(picture);
    DriveWhenShown(
        box, DialogKind::About,
        [&box](DialogRequest& request) {
            request.text = box.text().toStdString();
            request.hasIcon = !box.iconPixmap().isNull();
        },
        [](const DialogRequest&) {});
    RunModal(box);
}

String ToolkitVersion()
{
    return "Qt " + String(qVersion());
}

}  // namespace platform::backend
