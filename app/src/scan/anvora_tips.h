#pragma once

#include <QWidget>

namespace Scan {

// The last page of the multi-scan help: how to place the object and how
// many scans to merge.
class AnvoraTips : public QWidget {
    Q_OBJECT
public:
    explicit AnvoraTips(QWidget* parent = nullptr);
    ~AnvoraTips() override;
};

}  // namespace Scan
