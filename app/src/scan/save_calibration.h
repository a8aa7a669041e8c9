#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace Scan {

class Context;

// Saves the service's calibration of the connected scanner to a file the
// user picks ("Velmarine calibration", ".yml"). The service writes into a
// transfer folder of the program; the file is then copied to the chosen
// place, replacing an older one only once complete. Each chooseFile ends in
// exactly one of canceled(), finished() or failed(); a failure is shown to
// the user.
class SaveCalibration : public QObject {
    Q_OBJECT
public:
    explicit SaveCalibration(Context& context);
    ~SaveCalibration() override;

    void chooseFile(QWidget* parent = nullptr);

signals:
    void canceled();
    void finished();
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
