// The Qt side of the controls: each control is one QWidget that reports its
// input to the control and asks the control's painter to draw it.
#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "backend/Backend.h"
#include "Controls.h"

class TForm;

class QPainter;

namespace platform {

class MessageSink;
// The message and error boxes the toolkit shows.
MessageSink& MessageBoxSink();

// Key and button state of a Qt event as the platform's shift state.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
QColor QColorOf(TColor color);
QFont QFontOf(const TFont& font);
// A Qt image as straight ARGB pixels, and such pixels as a Qt image.
ArgbImage ArgbOf(const QImage& image);
QImage QImageOf(const ArgbImage& image);
// Rows rendered straight into a premultiplied image of the size (Graphics.cpp).
void RenderPremultiplied(QImage& image, int32_t width, int32_t height, bool partlyTransparent,
                         const std::function<void(int32_t y, uint32_t* out)>& renderRow);

// A control's canvas over the painter of its widget's repaint.
class PainterCanvas final : public ControlCanvas {
public:
    explicit PainterCanvas(QPainter& painter) : painter_(painter) {}
    void Fill(const TRect& rect, TColor color) override;
    void Frame(const TRect& rect, TColor color) override;
    void Edge3D(const TRect& rect, TColor topLeft, TColor bottomRight) override;
    TPoint TextExtent(const TFont& font, const String& text) override;
    void Text(const TRect& rect, const TFont& font, TColor color, const String& text,
              Align align) override;
    TColor GrayText() const override;

private:
    QPainter& painter_;
};

// The widget behind every control. It takes every pointer event that reaches
// it, so input over a control never falls through to the form beneath.
class ControlWidget : public QWidget {
public:
    ControlWidget(TControl& control, QWidget* parent = nullptr);

    TControl& Control() const { return control_; }
    std::function<void(QPainter&)> paint;

    // A windowless control (a label) is part of what its parent draws: hidden,
    // its widget stays shown but draws nothing and lets input through to what
    // lies beneath. Showing a widget makes Qt ask the X server where the
    // pointer is, a round trip, and the saver shows its caption every tick.
    void SetWindowless() { windowless_ = true; }
    bool Windowless() const { return windowless_; }
    void SetDrawn(bool drawn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    TControl& control_;
    bool windowless_ = false;
    bool drawn_ = true;
};

// A control's peer: its one widget, which the peer owns.
class QtPeer final : public ControlPeer {
public:
    explicit QtPeer(QWidget* w) : widget(w) {}
    ~QtPeer() override;
    QPointer<QWidget> widget;

    void SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                   bool visible) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetHint(const String& hint) override;
    void Invalidate() override;
    void SetTabStop(bool tabStop) override;
    void SetFocus() override;
    void SetFocusFromTab(bool forward) override;
    bool HasFocus() const override;
    void SetTabOrder(ControlPeer& next) override;

private:
    void Show(bool visible);
};

// Makes the peer of a control around `widget`, which the peer then owns.
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePeer(QWidget* widget);

// Asks the window manager to keep a shown window out of the taskbar.
void SkipTaskbar(QWidget& window);
// Whether SkipTaskbar was asked for the window.
bool SkipsTaskbar(const QWidget& window);
// A window just shown stays out of the taskbar while the application's own
// window does (ShowWindow(Application->Handle(), SW_HIDE)).
void FollowTaskbarEntry(QWidget& window);
// Makes a held key repeat as presses alone, so that every release is real.
void UseDetectableAutoRepeat();
// Sends what the toolkit has asked of the display server so far.
void FlushDisplay();
// Lets the connection to the display server take a pump's painted pixels at
// once, so that painting them never waits for the server to read.
void HoldAFrameInTheSendBuffer();
// Ends the process at once, before any static object of the program is
// destroyed, when the toolkit exits because the X server has gone.
void EndAtOnceWhenTheDisplayGoes();

inline QWidget* WidgetOf(const TControl* control)
{
    // Every peer of this backend is a QtPeer.
    return control && control->Peer() ? static_cast<QtPeer*>(control->Peer())->widget.data()
                                      : nullptr;
}

}  // namespace platform
