#include "viewkit/movie_widget.h"

#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

namespace Vantrell {

// Members are destroyed label first, then layout, then movie: the label
// stops showing the movie before it goes.
class MovieWidget::Private {
public:
    explicit Private(const QString& fileName) : movie(fileName) {}

    QMovie movie;
    QVBoxLayout layout;
    QLabel label;
};

MovieWidget::MovieWidget(const QString& fileName) : QWidget(nullptr), d(new Private(fileName)) {
    d->layout.addWidget(&d->label);
    d->layout.setContentsMargins(0, 0, 0, 0);
    setLayout(&d->layout);
    d->label.setMovie(&d->movie);
    d->movie.jumpToFrame(0);
    const QSize size = d->movie.frameRect().size();
    d->label.setMaximumSize(size);
    d->label.setMinimumSize(size);
    d->movie.start();
}

MovieWidget::~MovieWidget() = default;

}  // namespace Vantrell
