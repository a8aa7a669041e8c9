#pragma once

#include <QScrollArea>
#include <QString>

#include <memory>
#include <vector>

namespace Scan {

class GalleryWidgetItem;

// A vertically scrolling grid of camera pictures, a number of columns wide,
// each with a check box; the pictures keep to the top.
class GalleryWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit GalleryWidget(int columns);
    ~GalleryWidget() override;

    // Appends the item (the gallery takes it over) and emits
    // selectionChanged.
    void addItem(GalleryWidgetItem* item);
    // Deletes every item; emits nothing.
    void clear();

    // The paths of the ticked items, in item order.
    std::vector<QString> selectedImages() const;
    int selectedCount() const;

signals:
    void selectionChanged();

public slots:
    void itemToggled(bool checked);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
