// The widgets of labels, group boxes, radio groups, buttons, check boxes and
// radio buttons: each one widget, a label's text as the portable half lays it
// out, a group's frame painted by the group on its canvas, the rest by the
// toolkit's style from the state the control keeps (its rules are the portable
// half's).
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ExtCtrls.h"
#include "LabelText.h"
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
    if (!control.Enabled()) option.state &= ~QStyle::State_Enabled;
    if (widget.hasFocus()) option.state |= QStyle::State_HasFocus;
    return option;
}

void PaintBackground(QPainter& painter, TControl& control, QWidget& widget)
{
    painter.fillRect(widget.rect(), platform::QColorOf(control.Color()));
}

}  // namespace

namespace platform::backend {

namespace {

ControlWidget* GroupWidget(TGroupBox& group)
{
    auto* widget = new ControlWidget(group);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
}

}  // namespace

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeLabelPeer(TLabel& label)
{
    auto* widget = new ControlWidget(label);
    widget->SetWindowless();
    widget->paint = [&label](QPainter& painter) {
        if (label.PaintsNothing()) return;  // and its font need not be loaded for it
        if (!label.Transparent())
            painter.fillRect(0, 0, label.Width(), label.Height(), QColorOf(label.Color()));
        painter.setFont(QFontOf(*label.Font()));
        painter.setPen(QColorOf(label.Font()->Color()));
        LayOutLabelText(*label.Font(), label.Caption(),
                        [&](const String& run, int x, int baseline) {
                            painter.drawText(x, baseline, QString::fromStdString(run));
                        });
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeGroupBoxPeer(TGroupBox& group)
{
    ControlWidget* widget = GroupWidget(group);
    widget->paint = [&group](QPainter& painter) {
        PainterCanvas canvas(painter);
        group.Paint(canvas);
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeRadioGroupPeer(TRadioGroup& group)
{
    ControlWidget* widget = GroupWidget(group);
    widget->paint = [&group, widget](QPainter& painter) {
        PainterCanvas canvas(painter);
        group.Paint(canvas);
        const QFont font = QFontOf(*group.Font());
        painter.setFont(font);
        const int height = group.ItemHeight();
        const std::vector<String>& items = group.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            QStyleOptionButton option;
            option.initFrom(widget);
            option.rect =
                QRect(8, TRadioGroup::kFirstItemTop + int(i) * height, group.Width() - 16, height);
            option.text = QString::fromStdString(items[i]);
            option.fontMetrics = QFontMetrics(font);
            option.state |= int(i) == group.ItemIndex() ? QStyle::State_On : QStyle::State_Off;
            if (!group.Enabled()) option.state &= ~QStyle::State_Enabled;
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
            if (button.ShowsAsDefault()) option.features |= QStyleOptionButton::DefaultButton;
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
