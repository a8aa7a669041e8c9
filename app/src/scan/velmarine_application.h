#pragma once

#include "shell/application.h"

#include <memory>
#include <vector>

namespace Scan {

class Window;

// The application object of the scanner program: the shared application base
// with the log named "Velmarine", the scanner's style, and the scanner
// windows, which it owns and deletes when it goes.
class VelmarineApplication : public Application {
    Q_OBJECT
public:
    VelmarineApplication(int* argc, char** argv, const QString& serviceAddress,
                         const Vantrell::Version& version);
    ~VelmarineApplication() override;

    // The about box with the scanner's icon and the version.
    QDialog* createAboutDialog(QWidget* parent) override;

    // The windows opened so far, oldest first.
    std::vector<Window*> windows() const;

public slots:
    // Opens and shows a new scanner window on the application's service
    // connection and the address given at construction.
    void newWindow() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
