/*
 * Adds the scanner's style, about box and windows to the shared application base. Each window is
 * built from services of the base and kept in one list, which newWindow() extends and windows()
 * reads.
 */
#include "scan/velmarine_application.h"

#include "scan/velmarine_style.h"
#include "scan/window.h"
#include "view/about_dialog.h"

#include <QIcon>

namespace Scan {

class VelmarineApplication::Private {
public:
    Private(VelmarineApplication* application, const QString& address)
        : application(application), address(address.toStdString()) {}

    VelmarineApplication* application;
    std::string address;
    std::vector<std::unique_ptr<Window>> windows;
};

VelmarineApplication::VelmarineApplication(int* argc, char** argv, const QString& serviceAddress,
                                           const Vantrell::Version& version)
    : Application(argc, argv, QStringLiteral("Velmarine"), serviceAddress, version),
      d(std::make_unique<Private>(this, serviceAddress)) {
    // QApplication takes ownership of the style and deletes it.
    QApplication::setStyle(new VelmarineStyle);
}

// Defined here, where Window is a complete type. The windows are destroyed before the base class,
// so the base they got their services from still exists at that time.
VelmarineApplication::~VelmarineApplication() = default;

void VelmarineApplication::newWindow() {
    d->windows.push_back(std::make_unique<Window>(d->address, brindlexQt(), preferences(),
                                                  sharedGLWidget(), networkAccessManager(),
                                                  version()));
    d->windows.back()->show();
}

QDialog* VelmarineApplication::createAboutDialog(QWidget* parent) {
    return new AboutDialog(QIcon(QStringLiteral(":/velmarine/velmarine.ico")).pixmap(128, 128),
                           version(), parent);
}

// The pointers are borrowed: the application keeps ownership, and the list is a copy that later
// windows do not join.
std::vector<Window*> VelmarineApplication::windows() const {
    std::vector<Window*> list;
    for (const auto& window : d->windows) list.push_back(window.get());
    return list;
}

}  // namespace Scan
