/*
 * Builds a bar that consists of one picture label, centred in a row layout.
 */
#include "view/vantrell_brand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

VantrellBrand::VantrellBrand(QWidget* parent) : QWidget(parent) {
    auto* logo = new QLabel;
    logo->setFixedHeight(44);
    logo->setAttribute(Qt::WA_NoSystemBackground);
    logo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    logo->setPixmap(QPixmap(QStringLiteral(":/Vantrell_Bar.png")));
    // The margin lies inside the fixed height, which leaves 44 - 2 * 6 = 32 pixels for the
    // picture.
    logo->setMargin(6);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(logo, 0, Qt::AlignCenter);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setContentsMargins(3, 0, 3, 0);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
}

VantrellBrand::~VantrellBrand() = default;
