#pragma once

#include <QChar>
#include <QString>
#include <QWidget>

#include <memory>

// A word-wrapped text with a character bullet at its top left.
class BulletedLabel : public QWidget {
    Q_OBJECT
public:
    BulletedLabel(QChar bullet, const QString& text, QWidget* parent = nullptr);
    ~BulletedLabel() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
