#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include "LabelText.h"
#include "Peer.h"
#include "StdCtrls.h"

TLabel::TLabel(TComponent* Owner)
    : TGraphicControl(Owner, platform::MakePeer(new platform::ControlWidget(*this)))
{
    auto* widget = static_cast<platform::ControlWidget*>(platform::WidgetOf(this));
    widget->paint = [this](QPainter& painter) {
        const QFont font = platform::QFontOf(*Font());
        if (!transparent_)
            painter.fillRect(0, 0, Width(), Height(), platform::QColorOf(Color()));
        painter.setFont(font);
        painter.setPen(platform::QColorOf(Font()->Color()));
        platform::LayOutLabelText(*Font(), Caption(), [&](const String& run, int x, int baseline) {
            painter.drawText(x, baseline, QString::fromStdString(run));
        });
    };
    SetParentColor(true);
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    Invalidate();
}

void TLabel::CaptionChanged()
{
    AdjustSize();
    Invalidate();
}

void TLabel::FontChanged()
{
    AdjustSize();
    TGraphicControl::FontChanged();
}

void TLabel::AdjustSize()
{
    if (!autoSize_)
        return;
    const TPoint size = platform::LayOutLabelText(*Font(), Caption(), nullptr);
    SetBounds(Left(), Top(), size.X, size.Y);
}

namespace platform::backend {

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
