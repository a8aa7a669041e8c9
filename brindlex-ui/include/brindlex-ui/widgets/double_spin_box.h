#pragma once

#include <QDoubleSpinBox>

#include <memory>

// The floating-point twin of SpinBox: triggered(value) on Return or Enter,
// triggered(step amount) when stepped, and an optional deaf ear for the wheel.
class DoubleSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit DoubleSpinBox(QWidget* parent = nullptr);
    ~DoubleSpinBox() override;

    bool focusOnScroll() const;
    void stepBy(int steps) override;

public slots:
    void setFocusOnScroll(bool on = true);

signals:
    void triggered(double value);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

namespace brindlex {
using ::DoubleSpinBox;
}
