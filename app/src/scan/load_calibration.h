#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace Scan {

class Context;

// Loads a calibration file into the service for the connected scanner: the
// user picks a "Velmarine calibration" file, the service reads a copy of it
// from a transfer folder. Each chooseFile ends in exactly one of canceled(),
// finished() or failed(); a failure is shown to the user.
class LoadCalibration : public QObject {
    Q_OBJECT
public:
    explicit LoadCalibration(Context& context);
    ~LoadCalibration() override;

signals:
    void canceled();
    void finished();
    void failed();

public slots:
    void chooseFile(QWidget* parent = nullptr);
    void finish();
    void fail();

private:
    void invokeLoadCalibration(const QString& path);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
