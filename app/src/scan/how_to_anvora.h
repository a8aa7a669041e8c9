#pragma once

#include <QWidget>

namespace Scan {

// The second page of the multi-scan help: finding what is missing and
// turning the object.
class HowToAnvora : public QWidget {
    Q_OBJECT
public:
    explicit HowToAnvora(QWidget* parent = nullptr);
    ~HowToAnvora() override;
};

}  // namespace Scan
