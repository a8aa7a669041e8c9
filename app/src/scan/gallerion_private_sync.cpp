/*
 * Writes a scan into memory as binary STL and sends it through two chained network requests, one
 * that creates the thing and one that attaches the file. The requests' signals drive the steps
 * inside Private. Its zazivId and synced record how far the chain has come and outlast a failure,
 * so start() can call both steps each time and each step decides from them whether it still has
 * work. The running flag is cleared on each path that ends a run.
 */
#include "scan/gallerion_private_sync.h"

#include "core/preferences.h"
#include "gallerion/attach_file_to_zaziv.h"
#include "gallerion/create_zaziv.h"
#include "gallerion/zaziv.h"
#include "scan/context.h"
#include "scan/gallerion_scan_defaults.h"

#include <brindlex/log.h>
#include <zaziv/zaziv.h>

#include <exception>
#include <sstream>

namespace Scan {

class GallerionPrivateSync::Private : public QObject {
public:
    Private(GallerionPrivateSync* owner, Context& context, const QString& name)
        : owner(owner),
          context(context),
          name(name),
          createZaziv(*context.networkAccessManager()),
          attachFile(*context.networkAccessManager()) {
        connect(&createZaziv, &Gallerion::CreateZaziv::finished, this, &Private::zazivCreated);
        connect(&createZaziv, &Gallerion::CreateZaziv::failed, this, &Private::fail);
        connect(&attachFile, &Gallerion::AttachFileToZaziv::finished, this, &Private::fileAttached);
        connect(&attachFile, &Gallerion::AttachFileToZaziv::failed, this, &Private::fail);
    }

    void setZaziv(const LibZaziv::Zaziv& zaziv) {
        stl.str(std::string());
        // Emptying the text does not reset the stream's error flags, so clear() is needed as well
        // before the mesh is written.
        stl.clear();
        zaziv.writeStlBinary(&stl);
    }

    Gallerion::AccessToken token() const { return context.preferences()->gallerionAccessToken(); }

    void createThing() {
        // After a failed attachment the thing exists already; sending again would create a second
        // one.
        if (zazivId.isValid()) return;
        const Gallerion::Zaziv thing(name, defaultScanLicense(), defaultScanCategory(),
                                     defaultZazivDescription(), defaultZazivTags(), nullptr);
        createZaziv.send(thing, token());
    }

    void zazivCreated(Gallerion::ZazivID id) {
        zazivId = id;
        attachMesh();
    }

    void attachMesh() {
        try {
            // On a first run start() gets here while the creation request is still pending. The
            // call does nothing then, and zazivCreated() calls again once the id is known.
            if (!zazivId.isValid()) return;
            if (synced) {
                running = false;
                emit owner->finished(zazivId);
                return;
            }
            const std::string bytes = stl.str();
            attachFile.send(zazivId, QByteArray(bytes.data(), int(bytes.size())),
                            name + QStringLiteral(".stl"), token());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    void fileAttached() {
        // The state is settled before the signal, so a slot that calls start() again is not turned
        // away and gets finished at once.
        running = false;
        synced = true;
        emit owner->finished(zazivId);
    }

    void fail() {
        BRINDLEX_LOG_ERROR << "Gallerion sync failed" << std::endl;
        running = false;
        emit owner->failed();
    }

    GallerionPrivateSync* const owner;
    Context& context;
    const QString name;
    std::ostringstream stl;
    bool running = false;
    Gallerion::ZazivID zazivId;
    bool synced = false;
    Gallerion::CreateZaziv createZaziv;
    Gallerion::AttachFileToZaziv attachFile;
};

GallerionPrivateSync::GallerionPrivateSync(Context& context, std::shared_ptr<LibZaziv::Zaziv> zaziv,
                                           const QString& name)
    : d(std::make_unique<Private>(this, context, name)) {
    d->setZaziv(*zaziv);
}

GallerionPrivateSync::~GallerionPrivateSync() = default;

void GallerionPrivateSync::start() {
    BRINDLEX_LOG_INFO << "Starting private sync to Gallerion" << std::endl;
    if (d->running) return;
    try {
        // Set before the steps because attachMesh() may finish within this call and clear it; set
        // afterwards, it would stay true and block later starts.
        d->running = true;
        d->createThing();
        d->attachMesh();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        d->fail();
    }
}

}  // namespace Scan
