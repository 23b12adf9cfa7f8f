// Shapes, panels and radio groups.
#include <utility>

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ExtCtrls.h"
#include "Peer.h"

namespace {

platform::ControlWidget* WidgetOfControl(TControl* control)
{
    return static_cast<platform::ControlWidget*>(platform::WidgetOf(control));
}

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

// --- TShape --------------------------------------------------------------------

TShape::TShape(TComponent* Owner)
    : TGraphicControl(Owner, platform::MakePeer(new platform::ControlWidget(*this)))
{
    platform::ControlWidget* widget = WidgetOfControl(this);
    widget->paint = [this](QPainter& painter) {
        // The pen is drawn inside the bounds, as wide as it is set, and the
        // brush fills what the pen leaves.
        const int penWidth = std::max(0, pen_.Width());
        const QRect bounds(0, 0, Width(), Height());
        painter.fillRect(bounds, platform::QColorOf(pen_.Color()));
        const QRect inner = bounds.adjusted(penWidth, penWidth, -penWidth, -penWidth);
        if (penWidth == 0)
            painter.fillRect(bounds, platform::QColorOf(brushColor_));
        else if (inner.isValid())
            painter.fillRect(inner, platform::QColorOf(brushColor_));
    };
    pen_.OnChange = [this] { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

void TShape::SetBrushColor(TColor color)
{
    brushColor_ = color;
    Invalidate();
}

// --- TPanel --------------------------------------------------------------------

TPanel::TPanel(TComponent* Owner)
    : TWinControl(Owner, platform::MakePeer(new platform::ControlWidget(*this)))
{
    platform::ControlWidget* widget = WidgetOfControl(this);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->paint = [this](QPainter& painter) {
        const QRect bounds(0, 0, Width(), Height());
        painter.fillRect(bounds, platform::QColorOf(Color()));
        const QRect outer = DrawBevel(painter, bounds, bevelOuter_);
        const QRect inside = DrawBevel(painter, outer, bevelInner_);
        const QString caption = QString::fromStdString(Caption());
        if (!caption.isEmpty()) {
            painter.setFont(platform::QFontOf(*Font()));
            painter.setPen(platform::QColorOf(Font()->Color()));
            painter.drawText(inside, Qt::AlignCenter, caption);
        }
    };
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    bevelOuter_ = bevel;
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel)
{
    bevelInner_ = bevel;
    Invalidate();
}

// --- TRadioGroup ---------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* Owner) : TGroupBox(Owner)
{
    platform::ControlWidget* widget = WidgetOfControl(this);
    auto frame = widget->paint;
    widget->paint = [this, widget, frame](QPainter& painter) {
        frame(painter);
        const QFont font = platform::QFontOf(*Font());
        painter.setFont(font);
        const int height = ItemHeight();
        for (size_t i = 0; i < items_.size(); ++i) {
            QStyleOptionButton option;
            option.initFrom(widget);
            option.rect = QRect(8, kFirstItemTop + int(i) * height, Width() - 16, height);
            option.text = QString::fromStdString(items_[i]);
            option.fontMetrics = QFontMetrics(font);
            option.state |= int(i) == itemIndex_ ? QStyle::State_On : QStyle::State_Off;
            if (!Enabled())
                option.state &= ~QStyle::State_Enabled;
            widget->style()->drawControl(QStyle::CE_RadioButton, &option, &painter, widget);
        }
    };
}
