#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

// A 2-pixel bar across the widget with a small triangle pointing down from
// its middle, in one colour. At least 7 pixels high.
class Separator : public QWidget {
    Q_OBJECT
public:
    explicit Separator(const QColor& color, QWidget* parent = nullptr);
    ~Separator() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
