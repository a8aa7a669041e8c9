#pragma once

#include <QChar>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>

class QPainter;

// A character on a filled square: red while active, grey otherwise. Fixed to
// its size hint, the font's line height plus 4 pixels on each side.
class CharacterBullet : public QWidget {
    Q_OBJECT
public:
    explicit CharacterBullet(QChar character, QWidget* parent = nullptr);
    ~CharacterBullet() override;

    QSize sizeHint() const override;

    // The square over the whole rectangle, the character centred on it in
    // white.
    static void drawBullet(QPainter* painter, const QRect& rect, QChar character, bool active);
    // A square whose side is the font's line height plus twice the padding.
    static QSize bulletSize(const QFont& font, int padding);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
