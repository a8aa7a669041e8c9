/*
 * Puts a bullet and a wrapping text side by side in a row without outer margins.
 */
#include "widgets/bulleted_label.h"

#include "widgets/character_bullet.h"

#include <QHBoxLayout>
#include <QLabel>

class BulletedLabel::Private {
public:
    QHBoxLayout* layout = new QHBoxLayout;
    CharacterBullet* bullet = nullptr;
    QLabel* label = nullptr;
};

BulletedLabel::BulletedLabel(QChar bullet, const QString& text, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    d->bullet = new CharacterBullet(bullet);
    d->label = new QLabel(text);
    d->label->setWordWrap(true);
    // Top alignment keeps the bullet beside the first line when the text wraps onto several.
    d->layout->addWidget(d->bullet, 0, Qt::AlignTop);
    d->layout->addWidget(d->label, 0);
    d->layout->setContentsMargins(0, 0, 0, 0);
    setLayout(d->layout);
}

BulletedLabel::~BulletedLabel() {
    // Deleting a child takes it out of its parent, so the base class destructor finds none of
    // these left to delete again.
    delete d->bullet;
    delete d->label;
    delete d->layout;
}
