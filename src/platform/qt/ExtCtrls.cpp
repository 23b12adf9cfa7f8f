// The widgets of shapes and panels: each one widget that the control paints
// on its canvas.
#include "ExtCtrls.h"
#include "Peer.h"

// --- the widgets of shapes and panels -----------------------------------------

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeShapePeer(TShape& shape)
{
    auto* widget = new ControlWidget(shape);
    widget->paint = [&shape](QPainter& painter) {
        PainterCanvas canvas(painter);
        shape.Paint(canvas);
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePanelPeer(TPanel& panel)
{
    auto* widget = new ControlWidget(panel);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->paint = [&panel](QPainter& painter) {
        PainterCanvas canvas(painter);
        panel.Paint(canvas);
    };
    return MakePeer(widget);
}

}  // namespace platform::backend
