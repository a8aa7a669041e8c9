#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

// The texts one under the other, numbered from 1 by single-digit bullets: the
// bullet is the first digit of the entry's number, so entries 10 to 19 show
// "1".
class BulletedLabelList : public QWidget {
    Q_OBJECT
public:
    explicit BulletedLabelList(const QStringList& texts, QWidget* parent = nullptr);
    ~BulletedLabelList() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
