/*
 * Switches a fixed-size slot between two pages: page 0 invites a click, page 1 shows the photo
 * under an overlay that carries the discard button. The current page index is the only record of
 * whether there is a photo, so setPhoto() and the discard handler must change the page along with
 * the label.
 */
#include "scan/upload_photo_widget.h"

#include "widgets/layered_button.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace Scan {

namespace {

// Both the fixed size of the widget and the limits against which setPhoto() measures a picture.
constexpr int kWidth = 245;
constexpr int kHeight = 325;

}  // namespace

class UploadPhotoWidget::Private {
public:
    explicit Private(UploadPhotoWidget* owner) : owner(owner) {}

    UploadPhotoWidget* const owner;
    QStackedLayout* pages = new QStackedLayout;
    QWidget* emptyPage = new QWidget;
    QVBoxLayout* emptyLayout = new QVBoxLayout;
    QLabel* cameraIcon = new QLabel;
    QLabel* hint =
        new QLabel(UploadPhotoWidget::tr("Click to take a picture\nwith your Velmarine"));
    QWidget* photoPage = new QWidget;
    QStackedLayout* photoStack = new QStackedLayout;
    QLabel* photoLabel = new QLabel;
    QWidget* overlay = new QWidget;
    QVBoxLayout* overlayLayout = new QVBoxLayout;
    LayeredButton* discardButton =
        new LayeredButton(UploadPhotoWidget::tr("Discard photo"), QString(),
                          QStringLiteral(":/ui/close"), QString(), false, nullptr);
};

UploadPhotoWidget::UploadPhotoWidget() : d(std::make_unique<Private>(this)) {
    d->emptyPage->setObjectName(QStringLiteral("noPhotoWidget"));
    d->cameraIcon->setPixmap(QPixmap(QStringLiteral(":/velmarine/take_photo.png")));
    d->hint->setAlignment(Qt::AlignCenter);
    d->emptyLayout->addWidget(d->cameraIcon, 0, Qt::AlignHCenter | Qt::AlignBottom);
    d->emptyLayout->addWidget(d->hint, 0, Qt::AlignHCenter | Qt::AlignTop);
    d->emptyPage->setLayout(d->emptyLayout);

    d->photoLabel->setAlignment(Qt::AlignCenter);
    d->overlayLayout->addWidget(d->discardButton, 0, Qt::AlignTop | Qt::AlignRight);
    d->overlay->setLayout(d->overlayLayout);
    // StackAll keeps both layers visible; the default mode would show the current one alone and
    // hide the photo behind the overlay.
    d->photoStack->setStackingMode(QStackedLayout::StackAll);
    d->photoStack->addWidget(d->photoLabel);
    d->photoStack->addWidget(d->overlay);
    // The overlay lies over the photo.
    d->photoStack->setCurrentWidget(d->overlay);
    d->photoPage->setLayout(d->photoStack);

    d->pages->addWidget(d->emptyPage);
    d->pages->addWidget(d->photoPage);
    d->pages->setContentsMargins(0, 0, 0, 0);
    setLayout(d->pages);
    setFixedSize(kWidth, kHeight);
    d->pages->setCurrentIndex(0);

    connect(d->discardButton, &QAbstractButton::clicked, this, [this] {
        d->photoLabel->clear();
        d->pages->setCurrentIndex(0);
    });
}

UploadPhotoWidget::~UploadPhotoWidget() = default;

// A 200 x 300 photo is shown as it is. One of 1280 x 960 is scaled to 245 wide and about 184 high,
// keeping its proportions.
void UploadPhotoWidget::setPhoto(const QPixmap& photo) {
    d->pages->setCurrentIndex(1);
    if (photo.width() < kWidth && photo.height() < kHeight) {
        d->photoLabel->setPixmap(photo);
    } else {
        d->photoLabel->setPixmap(photo.scaledToWidth(kWidth, Qt::FastTransformation));
    }
}

// Clicks on the icon or the hint arrive here too, because plain labels pass mouse events on to
// their parent. The page check keeps a click on a photo from asking for another one.
void UploadPhotoWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && d->pages->currentIndex() == 0) emit takePhoto();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace Scan
