#pragma once

#include "widgets/translucent_widget.h"

#include <QBoxLayout>

#include <memory>

class QHBoxLayout;

// A translucent panel: a header row with a close button, a content widget
// and a footer widget, one above the other. The header runs left to right
// (close button first, at the left) or right to left (close button at the
// right, widgets added later to its left); any other direction is logged as
// an error and the panel has no close button. Subclasses give the content
// and footer widgets their layouts.
class TranslucentPanel : public TranslucentWidget {
    Q_OBJECT
public:
    TranslucentPanel(QBoxLayout::Direction headerDirection, QWidget* parent);
    ~TranslucentPanel() override;

    // Appends the widget to the header row, after the close button in the
    // header's direction.
    void addHeaderWidget(QWidget* widget, int stretch, Qt::Alignment alignment);
    QWidget* contentWidget() const;
    QWidget* footerWidget() const;

signals:
    // The close button was clicked; the panel does not hide itself.
    void closeClicked();

private:
    class Private;
    std::unique_ptr<Private> d;
};
