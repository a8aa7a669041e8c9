#pragma once

#include <QWidget>

namespace Scan {

// The first page of the multi-scan help: what merging scans gives.
class WhatIsAnvora : public QWidget {
    Q_OBJECT
public:
    explicit WhatIsAnvora(QWidget* parent = nullptr);
    ~WhatIsAnvora() override;
};

}  // namespace Scan
