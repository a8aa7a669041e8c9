#include "scan/gallery_widget_item.h"

#include "scan/rotate_camera_image.h"

#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace Scan {

namespace {

// The side of the square a picture is first read into: camera pictures are
// several megapixels, while items are a few hundred pixels wide.
constexpr int kFirstReadSide = 400;
// The height of the enlarged picture.
constexpr int kEnlargedHeight = 800;

// The file's picture read to fit the bounds (smaller pictures as they are),
// turned upright. Null when the file cannot be read.
QPixmap readTurned(const QString& path, const QSize& bounds, QSize* turnedFullSize) {
    QImageReader reader(path);
    QSize full = reader.size();
    if (full.isValid() && (full.width() > bounds.width() || full.height() > bounds.height())) {
        reader.setScaledSize(full.scaled(bounds, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *turnedFullSize = QSize();
        return QPixmap();
    }
    if (!full.isValid()) {
        // A format that tells its size only by reading.
        full = image.size();
        if (full.width() > bounds.width() || full.height() > bounds.height()) {
            image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    *turnedFullSize = full.transposed();
    return rotateCameraImage(QPixmap::fromImage(image));
}

}  // namespace

class GalleryWidgetItem::Private {
public:
    QString imagePath;
    // The turned picture's size at full resolution.
    QSize pictureSize;
    // The picture read at a reduced size, at least the size shown: small
    // enough to be scaled into the item on every paint.
    QPixmap reduced;
    QCheckBox* checkBox = nullptr;
};

GalleryWidgetItem::GalleryWidgetItem(const QString& imagePath) : d(std::make_unique<Private>()) {
    d->imagePath = imagePath;
    QSize full;
    d->reduced = readTurned(imagePath, QSize(kFirstReadSide, kFirstReadSide), &full);
    d->pictureSize = full;

    d->checkBox = new QCheckBox(this);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(d->checkBox, &QCheckBox::toggled, this, &GalleryWidgetItem::toggled);
    d->checkBox->setChecked(true);
}

GalleryWidgetItem::~GalleryWidgetItem() = default;

QString GalleryWidgetItem::imagePath() const { return d->imagePath; }

bool GalleryWidgetItem::isChecked() const { return d->checkBox->isChecked(); }

QSize GalleryWidgetItem::pictureSize() const { return d->pictureSize; }

int GalleryWidgetItem::heightForWidth(int width) const {
    if (width <= 0 || d->pictureSize.isEmpty()) {
        return 0;
    }
    return static_cast<int>(static_cast<float>(width) / static_cast<float>(d->pictureSize.width()) *
                            static_cast<float>(d->pictureSize.height()));
}

void GalleryWidgetItem::paintEvent(QPaintEvent*) {
    if (d->reduced.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    const bool whole = d->reduced.size() == d->pictureSize;
    if (!whole && (width() > d->reduced.width() || height() > d->reduced.height())) {
        // Shown larger than first read: read again at this size (turned, so
        // the bounds go across).
        QSize full;
        const QPixmap larger = readTurned(d->imagePath, size().transposed(), &full);
        if (!larger.isNull()) {
            d->reduced = larger;
        }
    }
    QPainter painter(this);
    // Nearest pixels are cheap and look right down to half the size; smaller
    // than that they would flicker, so they are averaged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, width() * 2 < d->reduced.width());
    painter.drawPixmap(rect(), d->reduced);
}

void GalleryWidgetItem::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The whole picture is read only now, and goes with the window.
    const QPixmap picture = rotateCameraImage(QPixmap(d->imagePath));
    if (picture.isNull()) {
        return;
    }
    auto* enlarged = new QLabel;
    enlarged->setAttribute(Qt::WA_DeleteOnClose);
    enlarged->setPixmap(picture.scaledToHeight(kEnlargedHeight, Qt::FastTransformation));
    enlarged->show();
}

}  // namespace Scan
