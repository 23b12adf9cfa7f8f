// The pointer, the blank cursor and a form's window as the window services
// need them, over Qt.
#include <QApplication>
#include <QCursor>

#include "Desktop.h"
#include "FormWidget.h"
#include "Host.h"

namespace platform {

void FollowTaskbarEntry(QWidget& window)
{
    if (!Application->ShowInTaskbar() && !IsEmbedded(window))
        SkipTaskbar(window);
}

}  // namespace platform

namespace platform::backend {

POINT CursorPos()
{
    const QPoint position = qApp ? FromDesktop(QCursor::pos()) : QPoint();
    return POINT{position.x(), position.y()};
}

bool SetCursorBlank(bool blank)
{
    if (!qApp)
        return false;
    // The override cursor applies to every window of the program at once.
    if (blank)
        QApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QApplication::restoreOverrideCursor();
    return true;
}

bool IsInHostWindow(const TForm& form)
{
    const QWidget* widget = WidgetOf(&form);
    return widget && IsEmbedded(*widget);
}

void SetStaysOnTop(TForm& form, bool onTop)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget || bool(widget->windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing a window's flags takes it off screen.
    const bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible)
        widget->show();
}

void ShowFormWindow(TForm& form, WindowShow how)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget)
        return;
    if (how == WindowShow::FullScreen) {
        // Without a window manager a full-screen request alone does not resize.
        widget->setGeometry(ToDesktop(PrimaryScreenRect()));
        widget->showFullScreen();
    } else if (how == WindowShow::Maximized) {
        widget->showMaximized();
    } else {
        widget->show();
    }
    if (how == WindowShow::InHost)
        return;
    widget->raise();
    widget->activateWindow();
    FollowTaskbarEntry(*widget);
}

void HideFormWindow(TForm& form)
{
    if (QWidget* widget = WidgetOf(&form))
        widget->hide();
}

bool FormWindowShown(const TForm& form)
{
    const QWidget* widget = WidgetOf(&form);
    return widget && widget->isVisible();
}

void SetFormModal(TForm& form, bool modal)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget)
        return;
    widget->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // Over the main form: a window of its own that the main form's window owns.
    if (modal && Application->MainForm() && Application->MainForm() != &form)
        widget->setParent(WidgetOf(Application->MainForm()), widget->windowFlags());
}

void WaitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace platform::backend
