// The window services of the system: the pointer, the cursor's display
// count, the application's taskbar entry and topmost placement.
#include <QApplication>
#include <QCursor>

#include "Desktop.h"
#include "FormWidget.h"
#include "Host.h"

namespace {

int cursorCount = 0;
bool cursorHidden = false;

}  // namespace

namespace platform {

TForm* FormOfHandle(HWND window)
{
    for (TComponent* component : Application->Components())
        if (auto* form = dynamic_cast<TForm*>(component); form && form->Handle() == window)
            return form;
    return nullptr;
}

// A fresh process starts with the count at 0.
void ResetCursorCount()
{
    cursorCount = 0;
    if (cursorHidden && qApp)
        QApplication::restoreOverrideCursor();
    cursorHidden = false;
}

void FollowTaskbarEntry(QWidget& window)
{
    if (!Application->ShowInTaskbar() && !IsEmbedded(window))
        SkipTaskbar(window);
}

}  // namespace platform

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    const QPoint position = qApp ? platform::FromDesktop(QCursor::pos()) : QPoint();
    point->x = position.x();
    point->y = position.y();
    return TRUE;
}

int ShowCursor(BOOL show)
{
    cursorCount += show ? 1 : -1;
    const bool hide = cursorCount < 0;
    if (qApp && hide != cursorHidden) {
        if (hide)
            QApplication::setOverrideCursor(Qt::BlankCursor);
        else
            QApplication::restoreOverrideCursor();
        cursorHidden = hide;
    }
    return cursorCount;
}

BOOL ShowWindow(HWND window, int command)
{
    if (window == Application->Handle()) {
        // The application's own window is what the taskbar shows.
        Application->SetShowInTaskbar(command != SW_HIDE);
        return TRUE;
    }
    TForm* form = platform::FormOfHandle(window);
    if (!form)
        return FALSE;
    if (command == SW_HIDE)
        form->Hide();
    else
        form->Show();
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    TForm* form = platform::FormOfHandle(window);
    QWidget* widget = platform::WidgetOf(form);
    if (!widget)
        return FALSE;
    // In a host's window the host stacks the windows: ours only fills it.
    const bool embedded = platform::IsEmbedded(*widget);
    if (!embedded && insertAfter == HWND_TOPMOST &&
        !(widget->windowFlags() & Qt::WindowStaysOnTopHint)) {
        const bool visible = widget->isVisible();
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible)
            widget->show();
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        const int left = (flags & SWP_NOMOVE) ? form->Left() : x;
        const int top = (flags & SWP_NOMOVE) ? form->Top() : y;
        const int width = (flags & SWP_NOSIZE) ? form->Width() : cx;
        const int height = (flags & SWP_NOSIZE) ? form->Height() : cy;
        form->SetBounds(left, top, width, height);
    }
    if ((flags & SWP_SHOWWINDOW) && embedded) {
        widget->show();
        return TRUE;
    }
    if (flags & SWP_SHOWWINDOW) {
        const bool coversScreen = form->BorderStyle() == bsNone &&
                                  QRect(form->Left(), form->Top(), form->Width(), form->Height()) ==
                                      platform::PrimaryScreenRect();
        // A window manager keeps a full-screen window above docks and panels;
        // without one the geometry just set is what counts.
        if (coversScreen)
            widget->showFullScreen();
        else
            widget->show();
        widget->raise();
        widget->activateWindow();
        platform::FollowTaskbarEntry(*widget);
    }
    return TRUE;
}
