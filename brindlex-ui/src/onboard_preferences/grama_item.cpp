/*
 * Keeps a tree of form rows, each pairing a container for the label with a value widget, and
 * decides which rows are visible. Parents own their children through shared pointers, and a child
 * only holds a plain pointer back. Visibility changes along two paths: filter walks down the tree
 * with the search words, and toggling the button in a container shows or hides the rows below it.
 */
#include "brindlex-ui/onboard_preferences/grama_item.h"

#include "brindlex-ui/onboard_preferences/grama_collapse_expand_button.h"
#include "brindlex-ui/onboard_preferences/grama_left_container_widget.h"

#include <QPointer>
#include <QWidget>

namespace brindlex {

namespace {

// True when each word occurs, ignoring case, inside at least one term. Different words may be
// found in different terms: "ext" and "temp" match the terms "Extruder" and "Temperature". An
// empty word list matches.
bool matches(const QStringList& words, const QStringList& terms) {
    for (const QString& word : words) {
        bool found = false;
        for (const QString& term : terms) {
            if (term.contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

}  // namespace

class GramaItem::Private {
public:
    GramaItem* parentItem = nullptr;
    std::shared_ptr<GramaLeftContainerWidget> leftContainer;
    QWidget* label = nullptr;
    QWidget* value = nullptr;
    std::vector<std::shared_ptr<GramaItem>> children;
    QStringList searchTerms;
};

GramaItem::GramaItem(GramaItem* parentItem, QWidget* label, QWidget* value, QObject* parent)
    : QObject(parent), d(new Private) {
    d->parentItem = parentItem;
    d->label = label;
    d->value = value;
    if (label != nullptr) {
        // The indent is one level less than the item's own depth: children of a parentless item
        // get 0, their children get 1.
        const int indentDepth = parentItem != nullptr ? parentItem->depth() : 0;
        // Once laid out the container also belongs to the form's inner widget;
        // whichever of the two goes first deletes it, the other one then finds
        // it gone.
        auto* container = new GramaLeftContainerWidget(label, indentDepth);
        const QPointer<GramaLeftContainerWidget> guard(container);
        d->leftContainer = std::shared_ptr<GramaLeftContainerWidget>(
            container, [guard](GramaLeftContainerWidget*) { delete guard.data(); });
        connect(d->leftContainer.get(), &GramaLeftContainerWidget::collapsedOrExpanded, this,
                &GramaItem::collapsedOrExpanded);
    }
}

GramaItem::~GramaItem() = default;

std::shared_ptr<GramaItem> GramaItem::addChild(QWidget* label, QWidget* value) {
    auto child = std::make_shared<GramaItem>(this, label, value);
    d->children.push_back(child);
    // An item built without a label has no container and so no button to mark.
    if (d->leftContainer) {
        d->leftContainer->button()->setHasChildren(true);
    }
    return child;
}

std::shared_ptr<GramaLeftContainerWidget> GramaItem::leftContainer() const {
    return d->leftContainer;
}

QWidget* GramaItem::rightWidget() const { return d->value; }

GramaItem* GramaItem::parentItem() const { return d->parentItem; }

const std::vector<std::shared_ptr<GramaItem>>& GramaItem::children() const { return d->children; }

void GramaItem::setSearchTerms(const QStringList& terms) { d->searchTerms = terms; }

QStringList GramaItem::searchTerms() const { return d->searchTerms; }

bool GramaItem::filter(const QStringList& words, const QStringList& inherited) {
    // Terms of the ancestors count as well, so a child can match when one word is in its own terms
    // and another in its parent's.
    const QStringList all = d->searchTerms + inherited;
    const bool match = words.isEmpty() || matches(words, all);
    if (d->children.empty()) {
        setVisibleRecursive(match);
        return match;
    }
    if (match) {
        for (const auto& child : d->children) {
            // An empty word list matches at every level, so this shows the whole subtree below a
            // matching item.
            child->filter(QStringList(), QStringList());
        }
        showOwnWidgets(true);
        return true;
    }
    const QStringList passedOn = inherited + d->searchTerms;
    bool any = false;
    for (const auto& child : d->children) {
        // The recursive call stands first so that it runs for each child; with the operands
        // swapped, the first hit would stop the later children from being updated.
        any = child->filter(words, passedOn) || any;
    }
    showOwnWidgets(any);
    return any;
}

void GramaItem::setVisibleRecursive(bool visible) {
    showOwnWidgets(visible);
    for (const auto& child : d->children) {
        child->setVisibleRecursive(visible);
    }
}

int GramaItem::depth() const {
    int depth = 0;
    for (const GramaItem* item = d->parentItem; item != nullptr; item = item->parentItem()) {
        ++depth;
    }
    return depth;
}

// Serves as the slot for the container's signal, which is connected only where a container exists,
// so leftContainer is used without a check.
void GramaItem::collapsedOrExpanded() {
    const bool expanded = d->leftContainer->button()->isChecked();
    for (const auto& child : d->children) {
        child->setVisibleRecursive(expanded);
    }
    emit requestVisibilityUpdate();
}

void GramaItem::showOwnWidgets(bool visible) {
    if (d->leftContainer) {
        d->leftContainer->setVisible(visible);
    }
    if (d->value != nullptr) {
        d->value->setVisible(visible);
    }
}

}  // namespace brindlex
