// The widgets of group boxes, radio groups, buttons, check boxes and radio
// buttons: each one widget that the toolkit's style paints from the state the
// control keeps (its rules are the portable half's).
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ExtCtrls.h"
#include "Peer.h"
#include "StdCtrls.h"

namespace {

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

namespace platform::backend {

namespace {

// The group box's frame and caption.
void PaintGroupFrame(QPainter& painter, TGroupBox& group, QWidget& widget)
{
    PaintBackground(painter, group, widget);
    const QFont font = QFontOf(*group.Font());
    const QFontMetrics metrics(font);
    // The frame runs through the middle of the caption's line.
    const int top = metrics.height() / 2;
    // An etched line: dark, with a light line inside and below it.
    const QRect frame = widget.rect().adjusted(0, top, -1, -1);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(Qt::white));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    const QString caption = QString::fromStdString(group.Caption());
    if (caption.isEmpty())
        return;
    const int textWidth = metrics.horizontalAdvance(caption);
    const QRect textRect(8, 0, textWidth + 2, metrics.height());
    painter.fillRect(textRect, QColorOf(group.Color()));
    painter.setFont(font);
    painter.setPen(group.Enabled() ? QColorOf(group.Font()->Color()) : QColor(Qt::gray));
    painter.drawText(textRect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

ControlWidget* GroupWidget(TGroupBox& group)
{
    auto* widget = new ControlWidget(group);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

}  // namespace

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeGroupBoxPeer(TGroupBox& group)
{
    ControlWidget* widget = GroupWidget(group);
    widget->paint = [&group, widget](QPainter& painter) {
        PaintGroupFrame(painter, group, *widget);
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeRadioGroupPeer(TRadioGroup& group)
{
    ControlWidget* widget = GroupWidget(group);
    widget->paint = [&group, widget](QPainter& painter) {
        PaintGroupFrame(painter, group, *widget);
        const QFont font = QFontOf(*group.Font());
        painter.setFont(font);
        const int height = group.ItemHeight();
        const std::vector<String>& items = group.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            QStyleOptionButton option;
            option.initFrom(widget);
            option.rect = QRect(8, TRadioGroup::kFirstItemTop + int(i) * height,
                                group.Width() - 16, height);
            option.text = QString::fromStdString(items[i]);
            option.fontMetrics = QFontMetrics(font);
            option.state |= int(i) == group.ItemIndex() ? QStyle::State_On : QStyle::State_Off;
            if (!group.Enabled())
                option.state &= ~QStyle::State_Enabled;
            widget->style()->drawControl(QStyle::CE_RadioButton, &option, &painter, widget);
        }
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeButtonPeer(TButtonControl& button,
                                                                TButtonControl::Look look)
{
    using Look = TButtonControl::Look;
    auto* widget = new ControlWidget(button);
    widget->paint = [&button, widget, look](QPainter& painter) {
        PaintBackground(painter, button, *widget);
        const QFont font = QFontOf(*button.Font());
        QStyleOptionButton option = ButtonOption(button, *widget, font);
        QStyle::ControlElement element = QStyle::CE_PushButton;
        if (look == Look::PushButton) {
            option.state |= QStyle::State_Raised;
            if (button.ShowsAsDefault())
                option.features |= QStyleOptionButton::DefaultButton;
        } else {
            option.state |= button.Checked() ? QStyle::State_On : QStyle::State_Off;
            element = look == Look::CheckBox ? QStyle::CE_CheckBox : QStyle::CE_RadioButton;
        }
        painter.setFont(font);
        widget->style()->drawControl(element, &option, &painter, widget);
    };
    return MakePeer(widget);
}

}  // namespace platform::backend
