#pragma once

#include "brindlex-ui/widgets/committing_spin_box.h"

// An integer spin box that reports committed values: triggered(value) when
// Return or Enter is pressed, triggered(step amount) when it is stepped. It
// can be kept from reacting to the mouse wheel, so that a scrolling form
// scrolls instead of changing the value under the pointer.
class SpinBox : public brindlex::ui::CommittingSpinBox<QSpinBox> {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);
    ~SpinBox() override;

public slots:
    // On: the wheel changes the value and gives focus. Off: the wheel goes to
    // the parent and only a click or the tab key gives focus.
    void setFocusOnScroll(bool on = true);

signals:
    void triggered(int value);

protected:
    void committed(int value) override;
};

namespace brindlex {
using ::SpinBox;
}
