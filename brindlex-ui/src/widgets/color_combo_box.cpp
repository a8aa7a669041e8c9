/*
 * Offers a fixed table of named colors in a combo box. A color's enum value, table index and row
 * are the same number, so converting is a cast after a range check. Each row also stores its
 * QColor as decoration, which paints the swatch and is what selectColor() searches.
 */
#include "brindlex-ui/widgets/color_combo_box.h"

#include <QObject>

namespace brindlex {

namespace {

struct NamedColor {
    const char* name;
    int red, green, blue;
};

// The order must match the Color enum. The macro only marks names for translation; colorToString()
// looks them up.
const NamedColor kColors[] = {
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Red"), 192, 30, 52},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Orange"), 255, 88, 0},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Yellow"), 249, 223, 121},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Green"), 0, 149, 48},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Blue"), 0, 113, 209},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Purple"), 89, 5, 141},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Gray"), 140, 140, 140},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True White"), 235, 235, 235},
    {QT_TRANSLATE_NOOP("QObject", "Vantrell True Black"), 60, 60, 60},
};
constexpr int kNamedCount = sizeof(kColors) / sizeof(kColors[0]);

bool isNamed(int value) { return value >= 0 && value < kNamedCount; }

}  // namespace

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent) {
    for (int i = 0; i < kNamedCount; ++i) {
        const Color value = static_cast<Color>(i);
        addItem(colorToString(value));
        setItemData(i, colorToQColor(value), Qt::DecorationRole);
    }
    // Connected after filling, because the first addItem() moves the index from -1 to 0 and would
    // emit colorChanged().
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &ColorComboBox::indexChanged);
}

ColorComboBox::Color ColorComboBox::color() const {
    const int index = currentIndex();
    // With nothing selected the index is -1, which gives UnknownColor.
    return isNamed(index) ? static_cast<Color>(index) : UnknownColor;
}

QColor ColorComboBox::qcolor() const { return colorToQColor(color()); }

QColor ColorComboBox::colorToQColor(Color color) {
    if (!isNamed(color)) return QColor(0, 0, 0);
    const NamedColor& c = kColors[color];
    return QColor(c.red, c.green, c.blue);
}

QString ColorComboBox::colorToString(Color color) {
    if (!isNamed(color)) return QObject::tr("Unknown Color");
    return QObject::tr(kColors[color].name);
}

ColorComboBox::Color ColorComboBox::qcolorToColor(QColor color) {
    for (int i = 0; i < kNamedCount; ++i) {
        const Color value = static_cast<Color>(i);
        // Only an exact match counts: 192,30,52 gives the first color, 192,30,53 gives
        // UnknownColor.
        if (colorToQColor(value) == color) return value;
    }
    return UnknownColor;
}

// When no row has the color, the selection stays as it is.
void ColorComboBox::selectColor(const QColor& color) {
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::DecorationRole).value<QColor>() == color) {
            setCurrentIndex(i);
            return;
        }
    }
}

// UnknownColor becomes 0,0,0, which none of the table's rows has, so it changes nothing there.
void ColorComboBox::selectColor(Color color) { selectColor(colorToQColor(color)); }

void ColorComboBox::indexChanged(int) {
    emit colorChanged(color());
    emit colorChanged(qcolor());
}

}  // namespace brindlex
