// The widgets of shapes and panels: each one widget, painted from the state
// the control keeps.
#include <utility>

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ExtCtrls.h"
#include "Peer.h"

namespace {

// One pixel of bevel around `rect`: light above and left when raised, dark
// there when lowered. Returns the rectangle inside it.
QRect DrawBevel(QPainter& painter, const QRect& rect, TPanelBevel bevel)
{
    if (bevel == bvNone || rect.width() < 2 || rect.height() < 2)
        return rect;
    const QColor light(Qt::white);
    const QColor dark(0x80, 0x80, 0x80);
    const QColor& topLeft = bevel == bvRaised ? light : dark;
    const QColor& bottomRight = bevel == bvRaised ? dark : light;
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, topLeft);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), topLeft);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, bottomRight);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), bottomRight);
    return rect.adjusted(1, 1, -1, -1);
}

}  // namespace

// --- the widgets of shapes and panels -----------------------------------------

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeShapePeer(TShape& shape)
{
    auto* widget = new ControlWidget(shape);
    widget->paint = [&shape](QPainter& painter) {
        // The pen is drawn inside the bounds, as wide as it is set, and the
        // brush fills what the pen leaves.
        const int penWidth = std::max(0, shape.Pen()->Width());
        const QRect bounds(0, 0, shape.Width(), shape.Height());
        painter.fillRect(bounds, QColorOf(shape.Pen()->Color()));
        const QRect inner = bounds.adjusted(penWidth, penWidth, -penWidth, -penWidth);
        if (penWidth == 0)
            painter.fillRect(bounds, QColorOf(shape.BrushColor()));
        else if (inner.isValid())
            painter.fillRect(inner, QColorOf(shape.BrushColor()));
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePanelPeer(TPanel& panel)
{
    auto* widget = new ControlWidget(panel);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->paint = [&panel](QPainter& painter) {
        const QRect bounds(0, 0, panel.Width(), panel.Height());
        painter.fillRect(bounds, QColorOf(panel.Color()));
        const QRect outer = DrawBevel(painter, bounds, panel.BevelOuter());
        const QRect inside = DrawBevel(painter, outer, panel.BevelInner());
        const QString caption = QString::fromStdString(panel.Caption());
        if (!caption.isEmpty()) {
            painter.setFont(QFontOf(*panel.Font()));
            painter.setPen(QColorOf(panel.Font()->Color()));
            painter.drawText(inside, Qt::AlignCenter, caption);
        }
    };
    return MakePeer(widget);
}

}  // namespace platform::backend
