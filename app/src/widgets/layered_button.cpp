/*
 * A button that shows one of six ready-made pictures, chosen by its checked, pressed and hovered
 * states. setImages() and addOverlay() combine new layers into the stored pictures, and
 * updateIconState() hands the right one to the icon label. The button's signals and the enter and
 * leave events all end in updateIconState(), so the picture follows each change of state.
 */
#include "widgets/layered_button.h"

#include "widgets/label.h"
#include "widgets/pixmaps.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>

namespace {

// The state pictures in the order of their file endings.
enum Picture { Up, Over, Down, ActiveUp, ActiveOver, ActiveDown, PictureCount };

// Must keep the order of Picture, as setImages() uses one index for both the ending and the stored
// picture.
const std::array<const char*, PictureCount> kEndings = {
    "_up.png", "_over.png", "_down.png", "_active_up.png", "_active_over.png", "_active_down.png"};

}  // namespace

class LayeredButton::Private {
public:
    std::array<QPixmap, PictureCount> pictures;
    QLabel* iconLabel = nullptr;
    Label* textLabel = nullptr;
    bool hovered = false;
    // The size of the picture shown last, set by updateIconState() and returned through
    // iconRect().
    QSize iconSize{-1, -1};
};

LayeredButton::LayeredButton(const QString& toolTip, const QString& text, const QString& imageBase,
                             const QString& overlayPath, bool checkable, QWidget* parent)
    : QAbstractButton(parent), d(std::make_unique<Private>()) {
    d->iconLabel = new QLabel(this);
    d->textLabel = new Label(1, QString(), this);
    setFocusPolicy(Qt::NoFocus);
    // Needs both labels to exist, since it puts them into the layout.
    setAlignments(Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignTop);
    // A hidden caption takes no room in the layout, so a button without text is only as large as
    // its picture.
    d->textLabel->setVisible(!text.isEmpty());
    d->textLabel->setText(text);
    setToolTip(toolTip);
    setCheckable(checkable);
    // Only a null string means no pictures; an empty string that isn't null would still be loaded
    // from.
    if (!imageBase.isNull()) {
        setImages(imageBase, checkable);
    }
    // Comes after the pictures, because the overlay is combined with what is stored at that
    // moment.
    if (!overlayPath.isNull()) {
        addOverlay(loadPixmap(overlayPath));
    }
    updateIconState();
    connect(this, &QAbstractButton::toggled, this, &LayeredButton::updateIconState);
    connect(this, &QAbstractButton::pressed, this, &LayeredButton::updateIconState);
    connect(this, &QAbstractButton::released, this, &LayeredButton::updateIconState);
}

LayeredButton::~LayeredButton() = default;

void LayeredButton::setImages(const QString& base, bool withActive) {
    // ActiveUp is 3, the number of pictures before the active ones; a button that can't be checked
    // needs only those.
    const int count = withActive ? PictureCount : ActiveUp;
    for (int i = 0; i < count; ++i) {
        // Combined with the picture already stored, so a second call adds a layer instead of
        // starting afresh.
        d->pictures[i] = compositePixmaps(d->pictures[i], loadPixmap(base + kEndings[i]), 1.0f);
    }
    updateIconState();
}

void LayeredButton::addOverlay(const QPixmap& overlay) {
    for (QPixmap& picture : d->pictures) {
        picture = compositePixmaps(picture, overlay, 1.0f);
    }
    updateIconState();
}

void LayeredButton::setAlignments(Qt::Alignment iconAlignment, Qt::Alignment textAlignment) {
    // A widget doesn't accept a second layout while it has one. Deleting the old one leaves the
    // labels alone, as they are children of the button.
    delete layout();
    auto* column = new QVBoxLayout;
    column->addWidget(d->iconLabel, 0, iconAlignment);
    column->addWidget(d->textLabel, 0, textAlignment);
    column->setSpacing(4);
    column->setContentsMargins(0, 0, 0, 0);
    setLayout(column);
}

// Relies on the picture lying in the top left corner, as the constructor aligns it.
QRect LayeredButton::iconRect() const { return QRect(QPoint(0, 0), d->iconSize); }

void LayeredButton::updateIconState() {
    Picture picture;
    // Pressed wins over hovered: a checked button held down under the mouse shows ActiveDown, and
    // an unchecked one that is only hovered shows Over.
    if (isChecked()) {
        picture = isDown() ? ActiveDown : d->hovered ? ActiveOver : ActiveUp;
    } else {
        picture = isDown() ? Down : d->hovered ? Over : Up;
    }
    const QPixmap& shown = d->pictures[picture];
    d->iconLabel->setPixmap(shown);
    d->iconSize = shown.size();
    // The pictures may differ in size, so the button is fitted again after each change.
    adjustSize();
    update();
}

void LayeredButton::enterEvent(QEvent*) {
    d->hovered = true;
    updateIconState();
}

void LayeredButton::leaveEvent(QEvent*) {
    d->hovered = false;
    updateIconState();
}

// The two child labels draw the picture and the caption.
void LayeredButton::paintEvent(QPaintEvent*) {}
