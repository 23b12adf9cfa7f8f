// The widgets of group boxes, buttons, check boxes and radio buttons: each
// one widget that the toolkit's style paints from the state the control keeps
// (its rules are the portable half's).
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "Peer.h"
#include "StdCtrls.h"

namespace {

platform::ControlWidget* WidgetOfControl(TControl* control)
{
    return static_cast<platform::ControlWidget*>(platform::WidgetOf(control));
}

// The style's picture of a button-like control: caption, font, focus,
// enabled state and whether it is on.
QStyleOptionButton ButtonOption(TControl& control, QWidget& widget, const QFont& font)
{
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = widget.rect();
    option.text = QString::fromStdString(control.Caption());
    option.fontMetrics = QFontMetrics(font);
    if (!control.Enabled())
        option.state &= ~QStyle::State_Enabled;
    if (widget.hasFocus())
        option.state |= QStyle::State_HasFocus;
    return option;
}

void PaintBackground(QPainter& painter, TControl& control, QWidget& widget)
{
    painter.fillRect(widget.rect(), platform::QColorOf(control.Color()));
}

}  // namespace

// --- TGroupBox -----------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* Owner)
    : TWinControl(Owner, platform::MakePeer(new platform::ControlWidget(*this)))
{
    platform::ControlWidget* widget = WidgetOfControl(this);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->paint = [this, widget](QPainter& painter) {
        PaintBackground(painter, *this, *widget);
        const QFont font = platform::QFontOf(*Font());
        const QFontMetrics metrics(font);
        // The frame runs through the middle of the caption's line.
        const int top = metrics.height() / 2;
        // An etched line: dark, with a light line inside and below it.
        const QRect frame = widget->rect().adjusted(0, top, -1, -1);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(Qt::white));
        painter.drawRect(frame.adjusted(1, 1, 0, 0));
        const QString caption = QString::fromStdString(Caption());
        if (caption.isEmpty())
            return;
        const int textWidth = metrics.horizontalAdvance(caption);
        const QRect textRect(8, 0, textWidth + 2, metrics.height());
        painter.fillRect(textRect, platform::QColorOf(Color()));
        painter.setFont(font);
        painter.setPen(Enabled() ? platform::QColorOf(Font()->Color()) : QColor(Qt::gray));
        painter.drawText(textRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
    };
}

// --- TButtonControl --------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* Owner, Look look)
    : TWinControl(Owner, platform::MakePeer(new platform::ControlWidget(*this)))
{
    platform::ControlWidget* widget = WidgetOfControl(this);
    widget->paint = [this, widget, look](QPainter& painter) {
        PaintBackground(painter, *this, *widget);
        const QFont font = platform::QFontOf(*Font());
        QStyleOptionButton option = ButtonOption(*this, *widget, font);
        QStyle::ControlElement element = QStyle::CE_PushButton;
        if (look == Look::PushButton) {
            option.state |= QStyle::State_Raised;
            if (ShowsAsDefault())
                option.features |= QStyleOptionButton::DefaultButton;
        } else {
            option.state |= checked_ ? QStyle::State_On : QStyle::State_Off;
            element = look == Look::CheckBox ? QStyle::CE_CheckBox : QStyle::CE_RadioButton;
        }
        painter.setFont(font);
        widget->style()->drawControl(element, &option, &painter, widget);
    };
}
