/*
 * Creates one numbered label per text and stacks them in a column, in the order of the list.
 */
#include "widgets/bulleted_label_list.h"

#include "widgets/bulleted_label.h"

#include <QVBoxLayout>

#include <vector>

class BulletedLabelList::Private {
public:
    QVBoxLayout* layout = new QVBoxLayout;
    std::vector<BulletedLabel*> labels;
};

BulletedLabelList::BulletedLabelList(const QStringList& texts, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>()) {
    int number = 1;
    for (const QString& text : texts) {
        auto* label = new BulletedLabel(QString::number(number++).at(0), text);
        d->labels.push_back(label);
        d->layout->addWidget(label);
    }
    // The stretch takes the spare height, so the entries stay together at the top.
    d->layout->addStretch();
    d->layout->setContentsMargins(0, 0, 0, 0);
    d->layout->setSpacing(18);
    setLayout(d->layout);
}

BulletedLabelList::~BulletedLabelList() {
    // The labels go while the vector in d still exists; each one leaves the layout and its parent
    // on deletion.
    for (BulletedLabel* label : d->labels) {
        delete label;
    }
    delete d->layout;
}
