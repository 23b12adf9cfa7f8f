#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include "Peer.h"
#include "StdCtrls.h"

namespace {

// Lays out a label's text the way it is drawn: one line per LF, tabs to the
// next multiple of eight average character widths. Calls `segment` for each
// run of text with its position; returns the text's size.
QSize LayOutText(const QString& text, const QFont& font,
                 const std::function<void(const QString&, int x, int baseline)>& segment)
{
    const QFontMetrics metrics(font);
    const int tabWidth = std::max(1, 8 * metrics.averageCharWidth());
    // A line is the font's ascent and descent, rounded once: rounding each up
    // on its own makes a 12-pixel IPA font's line 13 pixels, and a five-line
    // caption would outgrow the room its layout gives it.
    const QFontMetricsF exact(font);
    const int lineHeight = std::max(1, qRound(exact.ascent() + exact.descent()));
    const int ascent = qRound(exact.ascent());
    // An empty caption is measured as one blank, so that the label keeps a
    // line's height.
    const QStringList lines = (text.isEmpty() ? QStringLiteral(" ") : text).split(QChar('\n'));
    int width = 0;
    int top = 0;
    for (const QString& line : lines) {
        int x = 0;
        const QStringList runs = line.split(QChar('\t'));
        for (qsizetype i = 0; i < runs.size(); ++i) {
            if (i > 0)
                x = (x / tabWidth + 1) * tabWidth;
            if (segment && !runs[i].isEmpty())
                segment(runs[i], x, top + ascent);
            x += metrics.horizontalAdvance(runs[i]);
        }
        width = std::max(width, x);
        top += lineHeight;
    }
    return QSize(width, top);
}

}  // namespace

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
        LayOutText(QString::fromStdString(Caption()), font,
                   [&](const QString& run, int x, int baseline) { painter.drawText(x, baseline, run); });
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
    const QSize size =
        LayOutText(QString::fromStdString(Caption()), platform::QFontOf(*Font()), nullptr);
    SetBounds(Left(), Top(), size.width(), size.height());
}
