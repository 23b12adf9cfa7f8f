#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include "LabelText.h"
#include "Peer.h"
#include "StdCtrls.h"

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeLabelPeer(TLabel& label)
{
    auto* widget = new ControlWidget(label);
    widget->paint = [&label](QPainter& painter) {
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

FontMetrics MetricsOf(const TFont& font)
{
    const QFont qfont = QFontOf(font);
    const QFontMetricsF exact(qfont);
    return FontMetrics{exact.ascent(), exact.descent(), QFontMetrics(qfont).averageCharWidth()};
}

int32_t TextWidth(const TFont& font, const String& text)
{
    return QFontMetrics(QFontOf(font)).horizontalAdvance(QString::fromStdString(text));
}

}  // namespace platform::backend
