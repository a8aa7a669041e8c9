#include "view/load_progress.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

LoadProgress::LoadProgress(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("loadProgress"));
    label_->setAlignment(Qt::AlignCenter);
    // No range: the bar shows that work goes on, not how much is done.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    bar_->setFixedSize(160, 8);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(label_, 0, Qt::AlignHCenter);
    layout->addWidget(bar_, 0, Qt::AlignHCenter);
    hide();
}

void LoadProgress::showFiles(const QStringList& paths) {
    if (paths.isEmpty()) {
        hide();
        label_->clear();
        return;
    }
    const QString name = QFileInfo(paths.first()).fileName();
    label_->setText(paths.size() == 1
                        ? tr("Loading %1").arg(name)
                        : tr("Loading %1 (%n more)", nullptr, paths.size() - 1).arg(name));
    show();
}

QString LoadProgress::text() const { return label_->text(); }
