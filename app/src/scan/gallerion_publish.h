#pragma once

#include "gallerion/zaziv_id.h"

#include <QObject>
#include <QString>

#include <memory>

class QPixmap;

namespace Gallerion {
class Category;
class License;
}  // namespace Gallerion

namespace Scan {

class Context;
class GallerionPrivateSync;

// Publishes a scan on the sharing service: makes sure its private backup
// exists (the private sync), replaces the thing's metadata by the form's,
// attaches the photo as "photo.png" when there is one and makes the thing
// public. Ends in finished(id) or failed(); one run per object.
class GallerionPublish : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when the photo cannot be encoded as PNG.
    GallerionPublish(Context& context, std::shared_ptr<GallerionPrivateSync> privateSync,
                     const QString& name, const QString& description,
                     const Gallerion::License& license, const Gallerion::Category& category,
                     const QPixmap& photo);
    ~GallerionPublish() override;

    void start();

signals:
    void finished(Gallerion::ZazivID id);
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
