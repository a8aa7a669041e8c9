/*
 * Lays out a two-by-two grid in the constructor, a picture or animation in the first column and
 * its instruction in the second. The grid makes the page the parent of what is added, so the
 * children are deleted with it.
 */
#include "scan/how_to_anvora.h"

#include "scan/anvora_pictures.h"

#include <viewkit/movie_widget.h>

#include <QGridLayout>

namespace Scan {

HowToAnvora::HowToAnvora(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setSpacing(25);
    // Only the text column has a stretch factor, so extra width goes to the text and not to the
    // pictures.
    grid->setColumnStretch(1, 1);
    grid->addWidget(anvoraPicture(QStringLiteral(":/velmarine/anvora/4.jpg")), 0, 0);
    grid->addWidget(anvoraText(tr("Click and drag in the viewport to inspect your raw scan data. "
                                  "Find the areas with missing or incorrectly captured "
                                  "features.")),
                    0, 1);
    grid->addWidget(new Vantrell::MovieWidget(QStringLiteral(":/velmarine/anvora/5.gif")), 1, 0);
    grid->addWidget(anvoraText(tr("Change the angle of your object on the turntable. Make sure "
                                  "the areas that need additional coverage are exposed to the "
                                  "camera.")),
                    1, 1);
}

HowToAnvora::~HowToAnvora() = default;

}  // namespace Scan
