/*
 * Builds a static page: a paragraph above a row of three pictures with signs between them, to be
 * read as the first plus the second gives the third. Nothing changes after the constructor.
 */
#include "scan/what_is_anvora.h"

#include "scan/anvora_pictures.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Scan {

namespace {

// The label has no parent yet; the caller must put it into a layout, which gives it one.
QLabel* sign(const QString& text) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: 35pt"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

WhatIsAnvora::WhatIsAnvora(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(anvoraText(
        tr("NEW Vantrell Anvora™ Technology takes your Vantrell Velmarine experience to a whole "
           "new level.  Now you can scan an object from multiple angles, and then merge the "
           "scans to create the best possible 3D model.  Use it to capture the top, bottom, and "
           "hidden parts of your object. ")));
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setContentsMargins(30, 15, 30, 0);
    row->addWidget(anvoraPicture(QStringLiteral(":/velmarine/anvora/1.jpg")));
    row->addWidget(sign(QStringLiteral("+")));
    row->addWidget(anvoraPicture(QStringLiteral(":/velmarine/anvora/2.jpg")));
    row->addWidget(sign(QStringLiteral("=")));
    row->addWidget(anvoraPicture(QStringLiteral(":/velmarine/anvora/3.jpg")));
    // Hands the row to the outer layout, which makes this widget the parent of the pictures and
    // signs, so they are deleted with it.
    layout->addLayout(row);
}

WhatIsAnvora::~WhatIsAnvora() = default;

}  // namespace Scan
