#pragma once

#include "brindlex-ui/widgets/committing_spin_box.h"

// The floating-point twin of SpinBox: triggered(value) on Return or Enter,
// triggered(step amount) when stepped, and an optional deaf ear for the wheel.
class DoubleSpinBox : public brindlex::ui::CommittingSpinBox<QDoubleSpinBox> {
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);
    ~DoubleSpinBox() override;

public slots:
    void setFocusOnScroll(bool on = true);

signals:
    void triggered(double value);

protected:
    void committed(double value) override;
};

namespace brindlex {
using ::DoubleSpinBox;
}
