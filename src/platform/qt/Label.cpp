/*
 * Makes a label's peer: a windowless widget whose paint callback fills the background of an opaque
 * label, then draws each run of the caption where the layout puts it.
 */
#include <QPainter>

#include "LabelText.h"
#include "Peer.h"
#include "StdCtrls.h"

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeLabelPeer(TLabel& label)
{
    auto* widget = new ControlWidget(label);
    widget->SetWindowless();
    // The callback reads the label afresh at every paint, so the label must outlive the widget.
    widget->paint = [&label](QPainter& painter) {
        if (label.PaintsNothing())
            return;  // and its font need not be loaded for it
        if (!label.Transparent())
            painter.fillRect(0, 0, label.Width(), label.Height(), QColorOf(label.Color()));
        painter.setFont(QFontOf(*label.Font()));
        painter.setPen(QColorOf(label.Font()->Color()));
        LayOutLabelText(*label.Font(), label.Caption(), [&](const String& run, int x, int baseline) {
            painter.drawText(x, baseline, QString::fromStdString(run));
        });
    };
    return MakePeer(widget);
}

}  // namespace platform::backend
