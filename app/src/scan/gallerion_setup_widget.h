#pragma once

#include <QWidget>

#include <memory>

class Preferences;
class QNetworkAccessManager;

namespace Scan {

// The sign-in form of the sharing service: what the service is, links to
// its sign-up and password pages (over HTTPS), the user name and password,
// and the private-sync box, whose every toggle is stored at once. A
// successful sign-in stores the access token in the preferences (sealed,
// never in the clear) before signInSucceeded.
class GallerionSetupWidget : public QWidget {
    Q_OBJECT
public:
    // The manager and the preferences outlive the widget.
    GallerionSetupWidget(QNetworkAccessManager& manager, Preferences& preferences);
    ~GallerionSetupWidget() override;

    // Signs in with the two fields' texts.
    void signIn();

signals:
    void signInFailed();
    void signInSucceeded();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
