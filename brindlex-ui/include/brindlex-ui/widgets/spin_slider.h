#pragma once

#include <QWidget>

#include <memory>

class QSlider;
class SpinBox;

// A slider and a spin box side by side that always show the same value.
class SpinSlider : public QWidget {
    Q_OBJECT
public:
    explicit SpinSlider(QWidget* parent = nullptr);
    ~SpinSlider() override;

    int value() const;
    void setRange(int minimum, int maximum);

    SpinBox* spinBox() const;
    QSlider* slider() const;

public slots:
    void setValue(int value);

signals:
    // Once per change of the value, whichever of the two changed it.
    void valueChanged(int value);

private slots:
    void partChanged(int value);

private:
    class Private;
    std::unique_ptr<Private> d;
};
