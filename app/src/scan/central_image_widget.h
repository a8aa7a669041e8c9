#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Scan {

// An instructional picture of the scanner window's central area: drawn
// unscaled in the middle of a light grey radial gradient; the widget is
// never made smaller than the picture.
class CentralImageWidget : public QWidget {
    Q_OBJECT
public:
    CentralImageWidget();
    ~CentralImageWidget() override;

    void setImage(const QPixmap& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
