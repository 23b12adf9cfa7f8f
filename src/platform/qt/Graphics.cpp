// The controls' canvas on Qt: each call one or a few of the painter's own.
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include "Peer.h"

namespace platform {

namespace {

QRect QRectOf(const TRect& rect)
{
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

}  // namespace

void PainterCanvas::Fill(const TRect& rect, TColor color)
{
    painter_.fillRect(QRectOf(rect), QColorOf(color));
}

void PainterCanvas::Frame(const TRect& rect, TColor color)
{
    // A one-pixel pen draws a rectangle's outline one pixel past its right and
    // bottom edges.
    painter_.setPen(QColorOf(color));
    painter_.drawRect(QRectOf(rect).adjusted(0, 0, -1, -1));
}

void PainterCanvas::Edge3D(const TRect& rect, TColor topLeft, TColor bottomRight)
{
    const QRect edge = QRectOf(rect);
    const QColor first = QColorOf(topLeft);
    const QColor second = QColorOf(bottomRight);
    painter_.fillRect(edge.left(), edge.top(), edge.width(), 1, first);
    painter_.fillRect(edge.left(), edge.top(), 1, edge.height(), first);
    painter_.fillRect(edge.left(), edge.bottom(), edge.width(), 1, second);
    painter_.fillRect(edge.right(), edge.top(), 1, edge.height(), second);
}

TPoint PainterCanvas::TextExtent(const TFont& font, const String& text)
{
    const QFontMetrics metrics(QFontOf(font));
    return TPoint{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void PainterCanvas::Text(const TRect& rect, const TFont& font, TColor color, const String& text,
                         Align align)
{
    painter_.setFont(QFontOf(font));
    painter_.setPen(QColorOf(color));
    const Qt::Alignment flags = align == Align::Center ? Qt::AlignCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter;
    painter_.drawText(QRectOf(rect), flags, QString::fromStdString(text));
}

TColor PainterCanvas::GrayText() const
{
    const QColor gray(Qt::gray);
    return TColor(gray.red() | gray.green() << 8 | gray.blue() << 16);
}

}  // namespace platform

namespace platform::backend {

FontMetrics MetricsOf(const TFont& font)
{
    const QFont qfont = QFontOf(font);
    const QFontMetricsF exact(qfont);
    const QFontMetrics metrics(qfont);
    return FontMetrics{exact.ascent(), exact.descent(), metrics.averageCharWidth(),
                       [metrics](const String& text) {
                           return int32_t(metrics.horizontalAdvance(QString::fromStdString(text)));
                       }};
}

}  // namespace platform::backend
