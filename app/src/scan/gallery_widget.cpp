/*
 * Shows selectable items in a vertically scrolling grid with a fixed number of columns. The vector
 * of items holds their order and feeds both the layout, which is rebuilt whole after a change, and
 * the selection queries, which ask each item for its state. The selection signal carries no list,
 * so a listener has to query again.
 */
#include "scan/gallery_widget.h"

#include "scan/gallery_widget_item.h"

#include <QGridLayout>

#include <algorithm>

namespace Scan {

class GalleryWidget::Private {
public:
    // relayout() needs at least one column; with 0 its column counter would never match and no new
    // row would begin.
    explicit Private(int columns) : columns(std::max(1, columns)) {}

    // Places the items row by row; the row after the last one takes the
    // spare height.
    void relayout();

    QWidget* inner = new QWidget;
    QGridLayout* grid = new QGridLayout;
    int columns;
    std::vector<GalleryWidgetItem*> items;
};

void GalleryWidget::Private::relayout() {
    while (QLayoutItem* item = grid->takeAt(0)) {
        // This deletes only the layout's entry; the widget shown in it lives on and can be added
        // again below.
        delete item;
    }
    // Rows stretched by an earlier layout (of more or fewer items) stop
    // taking the spare height.
    for (int row = 0; row < grid->rowCount(); ++row) {
        grid->setRowStretch(row, 0);
    }
    int row = 0;
    int column = 0;
    for (GalleryWidgetItem* item : items) {
        grid->addWidget(item, row, column);
        if (++column == columns) {
            grid->setRowStretch(row, 0);
            column = 0;
            ++row;
        }
    }
    for (int c = 0; c < columns; ++c) {
        grid->setColumnStretch(c, 1);
    }
    // With 3 columns, 7 items end at row 2, column 1, so 3 rows are used and row 3 stretches; 6
    // items end at row 2, column 0, so row 2 does.
    const int usedRows = row + (column > 0 ? 1 : 0);
    grid->setRowStretch(usedRows, 1);
}

GalleryWidget::GalleryWidget(int columns) : d(std::make_unique<Private>(columns)) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->grid->setSizeConstraint(QLayout::SetMinimumSize);
    d->inner->setLayout(d->grid);
    setWidget(d->inner);
    setWidgetResizable(true);
}

GalleryWidget::~GalleryWidget() = default;

void GalleryWidget::addItem(GalleryWidgetItem* item) {
    connect(item, &GalleryWidgetItem::toggled, this, &GalleryWidget::itemToggled);
    d->items.push_back(item);
    // Adding the item to the grid makes it a child of the inner widget, so the gallery owns it
    // from here on and clear() may delete it.
    d->relayout();
    emit selectionChanged();
}

void GalleryWidget::clear() {
    for (GalleryWidgetItem* item : d->items) {
        delete item;
    }
    d->items.clear();
    d->relayout();
}

std::vector<QString> GalleryWidget::selectedImages() const {
    std::vector<QString> paths;
    for (const GalleryWidgetItem* item : d->items) {
        if (item->isChecked()) {
            paths.push_back(item->imagePath());
        }
    }
    return paths;
}

int GalleryWidget::selectedCount() const {
    return static_cast<int>(
        std::count_if(d->items.begin(), d->items.end(),
                      [](const GalleryWidgetItem* item) { return item->isChecked(); }));
}

void GalleryWidget::itemToggled(bool) { emit selectionChanged(); }

}  // namespace Scan
