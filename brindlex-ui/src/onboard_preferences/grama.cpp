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
    // Declared in this order so that the items, which own the label
    // containers, go before the layout and the widget they sit in.
    QWidget inner;
    QFormLayout layout;
    std::shared_ptr<GramaItem> root;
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
    d->root.reset();
    // The inner widget is ours, not the scroll area's to delete.
    takeWidget();
}

QFormLayout* Grama::formLayout() const { return &d->layout; }

std::shared_ptr<GramaItem> Grama::addRow(QWidget* const label, QWidget* const value,
                                         std::shared_ptr<GramaItem> parent) {
    std::shared_ptr<GramaItem> child;
    if (parent) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::LabelRole;
        const auto container = parent->leftContainer();
        if (container) {
            d->layout.getWidgetPosition(container.get(), &row, &role);
        }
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
    updateSeparatorVisibility();
    return child;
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
