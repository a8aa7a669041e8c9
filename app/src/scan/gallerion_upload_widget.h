#pragma once

#include "gallerion/license.h"
#include "gallerion/zaziv_id.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

namespace Scan {

class Context;
class GallerionPrivateSync;

// The share dialog's form: the signed-in user, the thing's name (at most 50
// characters, prefilled with the last scan's name) and description, a
// category of the service's tree (the scans category chosen when it is
// there) and a licence. upload() publishes the scan with them through its
// private backup; the form takes no input until the upload ends in
// uploadFinished(id) or uploadFailed().
class GallerionUploadWidget : public QWidget {
    Q_OBJECT
public:
    // The context outlives the widget; the private backup is shared.
    GallerionUploadWidget(Context& context, std::shared_ptr<GallerionPrivateSync> privateSync);
    ~GallerionUploadWidget() override;

    QString name() const;
    // The description as plain text.
    QString description() const;
    // The photo to publish with the next upload; a null one for none.
    void setPhoto(const QPixmap& photo);
    void upload();
    // The licence at an index of the licence box; throws std::runtime_error
    // "Invalid license" outside the list.
    Gallerion::License licenseAt(int index) const;

signals:
    void uploadFinished(Gallerion::ZazivID id);
    void uploadFailed();

public slots:
    // Downloads the category tree again.
    void requestCategories();
    void categoriesReceived();
    void publishFinished(Gallerion::ZazivID id);
    void publishFailed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
