#pragma once

#include "gallerion/zaziv_id.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace Scan {

// The share dialog's last page: a link to the shared thing's page and two
// buttons that open links posting it to social sites in the browser.
class SuccessfulShareWidget : public QWidget {
    Q_OBJECT
public:
    SuccessfulShareWidget();
    ~SuccessfulShareWidget() override;

    // Shows the link to the thing's page, with its name as the user gave it.
    void update(Gallerion::ZazivID id, const QString& name);

public slots:
    void twitterButtonClicked();
    void facebookButtonClicked();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
