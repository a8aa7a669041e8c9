#pragma once

#include <QHBoxLayout>
#include <QString>

class CharacterBullet;
class QLabel;

namespace Scan {

// A row of a numbered bullet (the first character of the number text) and a
// word-wrapped white text beside it.
class NumberedLabel : public QHBoxLayout {
    Q_OBJECT
public:
    NumberedLabel(const QString& number, const QString& text);
    ~NumberedLabel() override;

private:
    CharacterBullet* bullet;
    QLabel* label;
};

}  // namespace Scan
