#pragma once

#include <QWidget>

#include <memory>

namespace Scan {

class Context;

// The welcome dialog's first page: the scanner's name beside the
// usage-statistics consent, whose every toggle is stored at once.
class HardwareAndCollectionSetup : public QWidget {
    Q_OBJECT
public:
    explicit HardwareAndCollectionSetup(Context& context);
    ~HardwareAndCollectionSetup() override;

    // Sends the name to the connected scanner (nothing without one).
    void saveName();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
