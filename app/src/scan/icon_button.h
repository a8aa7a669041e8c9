#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

namespace Scan {

// A button drawn as its icon on a red box with the text to its right, white
// on a transparent background; dark while hovered, down or checked, the box
// darker and the text grey while down. Its size follows the icon and the
// text in the button's font.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    IconButton(const QString& text, const QPixmap& icon);
    ~IconButton() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Scan
