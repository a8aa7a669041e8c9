#pragma once

#include <QSpinBox>

#include <memory>

// An integer spin box that reports committed values: triggered(value) when
// Return or Enter is pressed, triggered(step amount) when it is stepped. It
// can be kept from reacting to the mouse wheel, so that a scrolling form
// scrolls instead of changing the value under the pointer.
class SpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinBox(QWidget* parent = nullptr);
    ~SpinBox() override;

    bool focusOnScroll() const;
    void stepBy(int steps) override;

public slots:
    // On: the wheel changes the value and gives focus. Off: the wheel goes to
    // the parent and only a click or the tab key gives focus.
    void setFocusOnScroll(bool on = true);

signals:
    void triggered(int value);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

namespace brindlex {
using ::SpinBox;
}
