#pragma once

#include <QPixmap>
#include <QString>

#include <stdexcept>

// A picture that the program expected among its files or resources is not
// there.
class PixmapLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Both pictures centred on a transparent picture as large as the larger of
// the two in each direction, the top one drawn over the bottom one with the
// given opacity. When one of them is null the result is a copy of the other;
// two null pictures throw std::runtime_error.
QPixmap compositePixmaps(const QPixmap& bottom, const QPixmap& top, float opacity);

// The picture at a file or resource (":/...") path. A path where no file
// exists throws PixmapLoadError "Failed to load pixmap <path>"; a file that
// is no readable picture gives a null pixmap.
QPixmap loadPixmap(const QString& path);
