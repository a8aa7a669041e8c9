/*
 * Places a home button and a panel of two zoom buttons by hand, without a layout for the frame
 * itself. One calculation, placement(), serves both sizeHint() and resizeEvent(), so the size
 * asked for and the positions given agree. Clicks are passed on as the frame's own signals.
 */
#include "widgets/navigation_controls.h"

#include "widgets/layered_button.h"

#include <QVBoxLayout>

namespace {

struct Placement {
    QRect home;
    QRect zoom;
    QRect total;
};

}  // namespace

class NavigationControls::Private {
public:
    // Where the children go, from the home picture and the children's sizes
    // now.
    Placement placement() const {
        Placement p;
        p.home = QRect(QPoint(0, 0), homeButton->size());
        // Measured from the home picture and not from the whole button, whose caption may be
        // wider. With a picture 60 wide in a button 90 wide, the panel starts at 64; if it is 30
        // wide, the total width is max(90, 94) = 94.
        p.zoom = QRect(QPoint(homeButton->iconRect().width() + 4, 0), zoomPanel->size());
        const int right = std::max(p.home.x() + p.home.width(), p.zoom.x() + p.zoom.width());
        const int bottom = std::max(p.home.y() + p.home.height(), p.zoom.y() + p.zoom.height());
        p.total = QRect(0, 0, right, bottom);
        return p;
    }

    LayeredButton* homeButton = nullptr;
    QWidget* zoomPanel = nullptr;
};

NavigationControls::NavigationControls(QWidget* parent)
    : QFrame(parent), d(std::make_unique<Private>()) {
    d->homeButton = new LayeredButton(
        tr("Reset view"), tr("Home View"), QStringLiteral(":/ui/filebuttons/background"),
        QStringLiteral(":/ui/camcontrols/camwheel_home.png"), false, this);
    d->zoomPanel = new QWidget(this);
    // The zoom buttons start without a parent; adding them to zoomColumn, the layout of zoomPanel,
    // makes the panel their owner.
    auto* zoomIn =
        new LayeredButton(tr("Zoom in"), QString(), QStringLiteral(":/ui/camcontrols/zoom_in"),
                          QString(), false, nullptr);
    auto* zoomOut =
        new LayeredButton(tr("Zoom out"), QString(), QStringLiteral(":/ui/camcontrols/zoom_out"),
                          QString(), false, nullptr);

    connect(zoomIn, &QAbstractButton::clicked, this, &NavigationControls::navIn);
    connect(zoomOut, &QAbstractButton::clicked, this, &NavigationControls::navOut);
    connect(d->homeButton, &QAbstractButton::clicked, this, &NavigationControls::navHome);

    auto* zoomColumn = new QVBoxLayout(d->zoomPanel);
    zoomColumn->setAlignment(Qt::AlignTop);
    zoomColumn->setContentsMargins(0, 0, 0, 0);
    zoomColumn->setSpacing(4);
    zoomColumn->addWidget(zoomIn, 0, Qt::AlignTop);
    zoomColumn->addWidget(zoomOut, 0, Qt::AlignBottom);

    d->homeButton->show();
    d->zoomPanel->show();
    // A wide caption can make the home button reach under the zoom panel, so the panel must lie on
    // top to be seen and to get the clicks there.
    d->zoomPanel->raise();
}

NavigationControls::~NavigationControls() = default;

QSize NavigationControls::sizeHint() const { return d->placement().total.size(); }

void NavigationControls::resizeEvent(QResizeEvent*) {
    const Placement p = d->placement();
    // placement() takes the sizes the children have now, so these calls move them and leave their
    // sizes as they are.
    d->homeButton->setGeometry(p.home);
    d->zoomPanel->setGeometry(p.zoom);
}
