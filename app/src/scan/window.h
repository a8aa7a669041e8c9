#pragma once

#include <zaziv/version.h>

#include <QMainWindow>

#include <memory>
#include <string>

class Preferences;
class QCloseEvent;
class QGLWidget;
class QNetworkAccessManager;

namespace brindlex {
class BrindlexQt;
}

namespace Scan {

class Context;
class SideBar;

// The scanner program's main window: the side bar with the steps on the
// left, and on the right the live camera picture, the 3D view of the scan or
// an instructional picture, one at a time; the menus; and the close tests,
// which the window asks before it closes or the program quits.
class Window : public QMainWindow {
    Q_OBJECT
public:
    // 1024 × 768, titled with the program's name. Its set-up ends with the
    // side bar's router starting the first step.
    Window(const std::string& serviceAddress, brindlex::BrindlexQt& brindlex,
           Preferences* preferences, QGLWidget* sharedGLWidget,
           QNetworkAccessManager* networkAccessManager, const Vantrell::Version& version);
    ~Window() override;

    Context& context() const;
    SideBar& sideBar() const;

    // The saved scan the file menu's "&Save As", share entry and "&Open in
    // Loomstead" work on changed; they are enabled exactly while there is
    // one (a path that is not empty).
    void setLastScanArchivePath(const QString& path);

protected:
    // Asks the close tests; a refusal keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
