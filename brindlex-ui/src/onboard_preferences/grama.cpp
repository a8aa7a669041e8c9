#include "brindlex-ui/onboard_preferences/grama.h"

#include "brindlex-ui/onboard_preferences/grama_item.h"
#include "brindlex-ui/onboard_preferences/grama_left_container_widget.h"
#include "brindlex-ui/util/style_utils.h"
#include "util/ui_log.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace brindlex {

class Grama::Private {
public:
    // Declared in this order so that they go in the order that costs least
    // for a form of many rows: the layout first (after it, removing a widget
    // needs no search through the layout), then the inner widget, which
    // deletes all its widgets in one pass, the label containers among them,
    // and last the items, whose containers (held through guarded pointers)
    // are then gone already.
    std::shared_ptr<GramaItem> root;
    QWidget inner;
    QFormLayout layout;
    bool separatorsDeferred = false;
    // The row where a parent was last found: its children are added one
    // after the other directly below it, which leaves its row where it was.
    const QWidget* lastParent = nullptr;
    int lastParentRow = -1;

    int rowOf(const QWidget* container) {
        if (container == nullptr) {
            return -1;
        }
        if (container == lastParent && lastParentRow < layout.rowCount()) {
            QLayoutItem* item = layout.itemAt(lastParentRow, QFormLayout::LabelRole);
            if (item != nullptr && item->widget() == container) {
                return lastParentRow;
            }
        }
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        layout.getWidgetPosition(const_cast<QWidget*>(container), &row, &role);
        lastParent = container;
        lastParentRow = row;
        return row;
    }
};

Grama::Grama(QWidget* parent) : VerticalScrollArea(parent), d(new Private) {
    d->inner.setLayout(&d->layout);
    d->layout.setContentsMargins(0, 0, 9, 0);
    d->layout.setVerticalSpacing(0);
    d->layout.setHorizontalSpacing(24);
    d->layout.setSizeConstraint(QLayout::SetMinimumSize);
    setFieldsGrow(&d->layout);
    d->root = std::make_shared<GramaItem>(nullptr, nullptr, nullptr);
    setWidget(&d->inner);
}

Grama::~Grama() {
    // The inner widget is ours, not the scroll area's to delete.
    takeWidget();
}

QFormLayout* Grama::formLayout() const { return &d->layout; }

std::shared_ptr<GramaItem> Grama::addRow(QWidget* const label, QWidget* const value,
                                         std::shared_ptr<GramaItem> parent) {
    std::shared_ptr<GramaItem> child;
    if (parent) {
        const int row = d->rowOf(parent->leftContainer().get());
        if (row < 0) {
            BRINDLEX_UI_LOG(LogError, QStringLiteral("Invalid parent"));
            return nullptr;
        }
        child = parent->addChild(label, value);
        d->layout.insertRow(row + 1, child->leftContainer().get(), value);
        d->layout.insertRow(row + 2, createSeparator());
    } else {
        child = d->root->addChild(label, value);
        d->layout.addRow(child->leftContainer().get(), value);
        d->layout.addRow(createSeparator());
    }
    connect(child.get(), &GramaItem::requestVisibilityUpdate, this,
            &Grama::updateSeparatorVisibility);
    if (!d->separatorsDeferred) {
        updateSeparatorVisibility();
    }
    return child;
}

void Grama::setSeparatorUpdatesDeferred(bool deferred) {
    d->separatorsDeferred = deferred;
    if (!deferred) {
        updateSeparatorVisibility();
    }
}

void Grama::filterByText(const QString& text) {
    const QStringList words = text.simplified().split(QLatin1Char(' '));
    d->root->filter(words, QStringList());
    updateSeparatorVisibility();
}

void Grama::updateSeparatorVisibility() {
    bool seenVisibleRow = false;
    for (int row = 0; row < d->layout.rowCount(); ++row) {
        if (QLayoutItem* spanning = d->layout.itemAt(row, QFormLayout::SpanningRole)) {
            if (QWidget* line = spanning->widget()) {
                line->setVisible(seenVisibleRow);
                seenVisibleRow = false;
            }
            continue;
        }
        QLayoutItem* label = d->layout.itemAt(row, QFormLayout::LabelRole);
        if (label != nullptr && label->widget() != nullptr && !label->widget()->isHidden()) {
            seenVisibleRow = true;
        }
    }
}

QHBoxLayout* createFilterLayout(Grama* form) {
    auto* box = new QHBoxLayout;
    auto* label = new QLabel(Grama::tr("&Filter:"));
    auto* edit = new QLineEdit;
    label->setBuddy(edit);
    box->addStretch();
    box->addWidget(label, 0, Qt::AlignRight);
    box->addWidget(edit, 0, Qt::AlignRight);
    QObject::connect(edit, &QLineEdit::textEdited, form, &Grama::filterByText);
    return box;
}

QFrame* createSeparator() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setMinimumHeight(20);
    return line;
}

}  // namespace brindlex
