#pragma once

#include "gallerion/zaziv_id.h"

#include <QObject>
#include <QString>

#include <memory>

namespace LibZaziv {
class Zaziv;
}

namespace Scan {

class Context;

// The private backup of one scan on the sharing service: creates a private
// thing once (the scan's name, the default description, category, licence
// and tags) and attaches the scan to it as the binary STL file
// "<name>.stl". A later start resumes where the last run stopped: a thing
// already created is not created again, a file already attached is not sent
// again (finished comes at once). Nothing is retried without a start.
// Destroying the object drops what is under way without a signal.
class GallerionPrivateSync : public QObject {
    Q_OBJECT
public:
    // The scan is written as STL at once; later changes to it do not reach
    // the backup. The context outlives the object.
    GallerionPrivateSync(Context& context, std::shared_ptr<LibZaziv::Zaziv> zaziv,
                         const QString& name);
    ~GallerionPrivateSync() override;

    // Begins or resumes the backup; ignored (logged only) while one runs.
    void start();

signals:
    void finished(Gallerion::ZazivID id);
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
