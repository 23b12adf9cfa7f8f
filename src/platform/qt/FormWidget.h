// The top-level window of a form.
#pragma once

#include "Forms.h"
#include "Peer.h"

namespace platform {

class FormWidget : public ControlWidget {
public:
    explicit FormWidget(TForm& form);
    TForm& Form() const { return form_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TForm& form_;
};

// The platform's virtual-key code of a Qt key (letters and digits are their
// upper-case ASCII codes).
WORD VirtualKeyOf(int qtKey);

}  // namespace platform
