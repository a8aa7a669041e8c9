#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <memory>

class QLabel;
class Label;

// A button drawn only from pictures: one per state (up, hovered, pressed,
// and the same three while checked), with an optional caption under the
// picture. The state pictures of an image base are base + "_up.png",
// "_over.png", "_down.png" and, for a checkable button, "_active_up.png",
// "_active_over.png", "_active_down.png". The button never takes the
// keyboard focus.
class LayeredButton : public QAbstractButton {
    Q_OBJECT
public:
    // A null image base loads no state pictures; a null overlay path lays
    // nothing over them. A missing picture throws PixmapLoadError.
    LayeredButton(const QString& toolTip, const QString& text, const QString& imageBase,
                  const QString& overlayPath, bool checkable, QWidget* parent);
    ~LayeredButton() override;

    // Lays the state pictures of the base over the pictures each state holds
    // already (the checked states only when withActive is set). Throws
    // PixmapLoadError when one is missing.
    void setImages(const QString& base, bool withActive);
    // Lays the picture over every state picture.
    void addOverlay(const QPixmap& overlay);
    // Puts the picture above the caption, aligned as given.
    void setAlignments(Qt::Alignment iconAlignment, Qt::Alignment textAlignment);
    // (0, 0) and the size of the picture shown now.
    QRect iconRect() const;

public slots:
    // Shows the picture of the current state.
    void updateIconState();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
