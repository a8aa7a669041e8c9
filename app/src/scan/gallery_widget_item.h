#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

namespace Scan {

// One picture of the scanner's camera in a gallery, turned upright, with a
// check box (ticked at first) at its top left. It keeps the picture's aspect
// ratio. The whole picture is not kept: the file is read once at a reduced
// size (again, larger, only when the item grows beyond it), and that copy is
// drawn into the item. A double click with the left button opens
// the whole picture, 800 pixels high, in a window of its own that is deleted
// when the user closes it.
class GalleryWidgetItem : public QWidget {
    Q_OBJECT
public:
    // A file that cannot be read gives an empty item of no height.
    explicit GalleryWidgetItem(const QString& imagePath);
    ~GalleryWidgetItem() override;

    QString imagePath() const;
    bool isChecked() const;
    // The size of the turned picture; empty when the file could not be read.
    QSize pictureSize() const;

    // The height that keeps the picture's aspect ratio; 0 for widths of 0
    // or less and for an empty item.
    int heightForWidth(int width) const override;

signals:
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
