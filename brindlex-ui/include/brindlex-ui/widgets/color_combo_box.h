#pragma once

#include <QColor>
#include <QComboBox>

namespace brindlex {

// A combo box of the nine named filament colours, each row showing a swatch
// of its colour. The row order is the order of Color.
class ColorComboBox : public QComboBox {
    Q_OBJECT
public:
    enum Color { Red, Orange, Yellow, Green, Blue, Purple, Gray, White, Black, UnknownColor };
    Q_ENUM(Color)

    explicit ColorComboBox(QWidget* parent = nullptr);

    Color color() const;
    QColor qcolor() const;

    // The fixed colour of a value; black for values outside Red..Black.
    static QColor colorToQColor(Color color);
    // The translated display name; "Unknown Color" outside Red..Black.
    static QString colorToString(Color color);
    // The first named colour exactly equal to the argument (alpha included),
    // else UnknownColor.
    static Color qcolorToColor(QColor color);

public slots:
    // Makes the row of the colour current; nothing changes when no row has
    // exactly that colour.
    void selectColor(const QColor& color);
    void selectColor(Color color);

signals:
    void colorChanged(Color color);
    void colorChanged(const QColor& color);

private slots:
    void indexChanged(int index);
};

}  // namespace brindlex
