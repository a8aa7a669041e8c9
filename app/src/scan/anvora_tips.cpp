/*
 * Arranges the tips in a grid: two rows with a picture beside its text, then a closing text
 * without one. The grid is installed on the page at once, so each label added to it becomes the
 * page's child.
 */
#include "scan/anvora_tips.h"

#include "scan/anvora_pictures.h"

#include <QGridLayout>

namespace Scan {

AnvoraTips::AnvoraTips(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setSpacing(25);
    // Extra width goes to the text column, while the picture column keeps to its pictures.
    grid->setColumnStretch(1, 1);
    grid->addWidget(anvoraPicture(QStringLiteral(":/velmarine/anvora/6.jpg")), 0, 0);
    grid->addWidget(
        anvoraText(tr("When you run your ﬁrst scan, place the object on the turntable in its "
                      "tallest position. That way you can crop it without risking cutting off "
                      "pieces of any additional scans.")),
        0, 1);
    grid->addWidget(anvoraPicture(QStringLiteral(":/velmarine/anvora/7.jpg")), 1, 0);
    grid->addWidget(
        anvoraText(tr("Two or three scans is sufficient to capture most objects. You can add "
                      "more scans to capture obscured features, but keep in mind that combining "
                      "too many scans could reduce the surface quality of your mesh. ")),
        1, 1);
    // Row 2 has no picture, so its text spans both columns.
    grid->addWidget(anvoraText(tr("After you review your initial scan, if you want to try to "
                                  "capture another angle with Anvora, get started by clicking "
                                  "‘Start Anvora’ on the left. ")),
                    2, 0, 1, 2);
}

AnvoraTips::~AnvoraTips() = default;

}  // namespace Scan
