/*
 * Shows which file is loading beside a label of animated dots. The list handed to showFiles()
 * decides everything: with files in it the text is set and the timer runs, without any the widget
 * hides and the timer stops.
 */
#include "view/load_progress.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kDots = 3;
constexpr int kDotIntervalMs = 500;

}  // namespace

LoadProgress::LoadProgress(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), dots_(new QLabel(this)) {
    setObjectName(QStringLiteral("loadProgress"));
    // As wide as all the dots, so that the text stays where it is.
    dots_->setMinimumWidth(
        dots_->fontMetrics().horizontalAdvance(QString(kDots, QLatin1Char('.'))));
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(label_);
    layout->addWidget(dots_);
    dotTimer_.setInterval(kDotIntervalMs);
    connect(&dotTimer_, &QTimer::timeout, dots_, [this] {
        // Counts 0, 1, 2, 3 and back to 0: with three dots shown, (3 + 1) % 4 is 0.
        const int count = (dots_->text().size() + 1) % (kDots + 1);
        dots_->setText(QString(count, QLatin1Char('.')));
    });
    hide();
}

void LoadProgress::showFiles(const QStringList& paths) {
    if (paths.isEmpty()) {
        hide();
        dotTimer_.stop();
        label_->clear();
        dots_->clear();
        return;
    }
    const QString name = QFileInfo(paths.first()).fileName();
    // tr() fills in %n and leaves %1 for the name: three paths give "Loading a.stl (2 more)".
    label_->setText(paths.size() == 1
                        ? tr("Loading %1").arg(name)
                        : tr("Loading %1 (%n more)", nullptr, paths.size() - 1).arg(name));
    // Starting a running timer would begin its interval anew, so frequent calls could hold the
    // dots still.
    if (!dotTimer_.isActive()) dotTimer_.start();
    show();
}

QString LoadProgress::text() const { return label_->text(); }
