#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

namespace brindlex {
class ColorComboBox;
}

// One extruder's display colour: an optional title over a filament colour
// chooser and a swatch of the chosen colour.
class ExtruderWidget : public QWidget {
    Q_OBJECT
public:
    // An empty title shows no title line.
    ExtruderWidget(const QString& title, QWidget* parent);
    ~ExtruderWidget() override;

    brindlex::ColorComboBox* colorComboBox() const;

signals:
    // The user (or a selection) chose another colour.
    void colorChanged(QColor color);

private:
    class Private;
    std::unique_ptr<Private> d;
};
