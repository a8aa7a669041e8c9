#pragma once

#include "brindlex-ui/onboard_preferences/vertical_scroll_area.h"

#include <memory>

class QFormLayout;
class QFrame;
class QHBoxLayout;

namespace brindlex {

class GramaItem;

// A scrolling two-column form whose rows form a tree: sections collapse and
// expand, labels are indented by depth, and the rows can be filtered by words.
// Each row is followed by a line; lines of hidden rows are hidden with them.
class Grama : public VerticalScrollArea {
    Q_OBJECT
public:
    explicit Grama(QWidget* parent = nullptr);
    ~Grama() override;

    // Adds a row at the top level (null parent) or directly below the
    // parent's row; null, and nothing added, for a parent not in this form.
    std::shared_ptr<GramaItem> addRow(QWidget* const label, QWidget* const value,
                                      std::shared_ptr<GramaItem> parent);

    QFormLayout* formLayout() const;

public slots:
    void filterByText(const QString& text);
    void updateSeparatorVisibility();

protected:
    // While deferred, adding rows leaves the lines alone (a form of many rows
    // is built in one pass); turning it off sets them once.
    void setSeparatorUpdatesDeferred(bool deferred);

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The "Filter:" row for a form: a label and a line edit whose edits filter it.
QHBoxLayout* createFilterLayout(Grama* form);

// A sunken horizontal line at least 20 pixels high.
QFrame* createSeparator();

}  // namespace brindlex
