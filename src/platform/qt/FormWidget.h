// The top-level window of a form.
#pragma once

#include <QMargins>

#include "Forms.h"
#include "Peer.h"

class QScrollBar;

namespace platform {

class FormWidget : public ControlWidget {
public:
    explicit FormWidget(TForm& form);
    TForm& Form() const { return form_; }

    // The scroll bars as the form lays them out, at its scroll position.
    void ShowScrollBars(const ScrollLayout& layout, TPoint position);

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A form draws no focus of its own, so the focus coming to its window or
    // leaving it repaints nothing (Qt would paint the whole window again, and
    // send a screen's worth of pixels to the X server).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The outer frame as the window manager drew it, once it has.
    void FollowFrame();

    TForm& form_;
    QScrollBar* hbar_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    QWidget* corner_ = nullptr;
};

// Frame extents of a top-level window: what the window manager drew once it
// has framed it; before that its answer to a request for the extents, or the
// extents last seen for that border; none without a window manager or border.
QMargins FrameMargins(const TForm& form, QWidget* widget);
// Records the extents the window manager drew for the form's kind of border.
void RememberFrame(const TForm& form, const QMargins& margins);

// The platform's virtual-key code of a Qt key (letters and digits are their
// upper-case ASCII codes), 0 for a key that has none; and the Qt key that a
// virtual key stands for.
WORD VirtualKeyOf(int qtKey);
int QtKeyOf(WORD key);

}  // namespace platform
