#pragma once

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace brindlex {

class GramaLeftContainerWidget;

// One row of a Grama: a label and a value widget, the rows below it, and the
// words it can be found by.
class GramaItem : public QObject {
    Q_OBJECT
public:
    // parentItem is null for the root of a form. The left container is built
    // only when there is a label.
    GramaItem(GramaItem* parentItem, QWidget* label, QWidget* value, QObject* parent = nullptr);
    ~GramaItem() override;

    std::shared_ptr<GramaItem> addChild(QWidget* label, QWidget* value);

    std::shared_ptr<GramaLeftContainerWidget> leftContainer() const;
    QWidget* rightWidget() const;
    GramaItem* parentItem() const;
    const std::vector<std::shared_ptr<GramaItem>>& children() const;

    void setSearchTerms(const QStringList& terms);
    QStringList searchTerms() const;

    // Shows the rows that match every word, through their own terms together
    // with their ancestors' (inherited); true when this row stays visible.
    bool filter(const QStringList& words, const QStringList& inherited);
    void setVisibleRecursive(bool visible);
    int depth() const;

signals:
    void requestVisibilityUpdate();

private:
    void collapsedOrExpanded();
    void showOwnWidgets(bool visible);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
