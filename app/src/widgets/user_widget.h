#pragma once

#include <QWidget>

class Preferences;
class QNetworkAccessManager;

namespace Gallerion {

// Who is signed in to the sharing service: the user's picture (48 x 48) and
// name in one row, empty until refresh() loads them with the stored access
// token. The picture is fetched without the token. Failures leave the row as
// it was and are only logged.
class UserWidget : public QWidget {
    Q_OBJECT
public:
    UserWidget(QNetworkAccessManager& manager, Preferences& preferences);
    ~UserWidget() override;

    // Loads the signed-in user and then the user's picture; what an earlier
    // refresh still loads is dropped.
    void refresh();

private:
    class Private;
    Private* d;
};

}  // namespace Gallerion
