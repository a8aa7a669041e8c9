/*
 * Takes a scan from its private backup to a public thing through a chain of signals: private sync,
 * metadata update, optional photo, publishing. Each step is started by the end of the one before,
 * and a failure or exception on the way ends the chain with the owner's failed signal. The thing's
 * id arrives with the backup's answer and is used by the later requests. The photo is encoded in
 * the constructor, so an image that cannot be written throws there, before a request goes out.
 */
#include "scan/gallerion_publish.h"

#include "core/preferences.h"
#include "gallerion/attach_file_to_zaziv.h"
#include "gallerion/category.h"
#include "gallerion/license.h"
#include "gallerion/publish_zaziv.h"
#include "gallerion/update_zaziv.h"
#include "gallerion/zaziv.h"
#include "scan/context.h"
#include "scan/gallerion_private_sync.h"
#include "scan/gallerion_scan_defaults.h"

#include <brindlex/log.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPixmap>

#include <exception>
#include <stdexcept>

namespace Scan {

class GallerionPublish::Private : public QObject {
public:
    Private(GallerionPublish* owner, Context& context,
            std::shared_ptr<GallerionPrivateSync> privateSync, const QString& name,
            const QString& description, const Gallerion::License& license,
            const Gallerion::Category& category, const QPixmap& photo)
        : owner(owner),
          context(context),
          privateSync(std::move(privateSync)),
          name(name),
          description(description),
          license(license),
          category(category),
          photo(photo),
          updateZaziv(*context.networkAccessManager()),
          attachFile(*context.networkAccessManager()),
          publishZaziv(*context.networkAccessManager()) {
        // The parameter of the same name has been moved from and is empty here, so the member has
        // to be named through this. A null backup is accepted at this point; start() reports it as
        // a failure.
        if (this->privateSync) {
            connect(this->privateSync.get(), &GallerionPrivateSync::finished, this,
                    &Private::privateSyncFinished);
            connect(this->privateSync.get(), &GallerionPrivateSync::failed, this,
                    &Private::privateSyncFailed);
        }
        connect(&updateZaziv, &Gallerion::UpdateZaziv::finished, this, &Private::attachPhoto);
        connect(&updateZaziv, &Gallerion::UpdateZaziv::failed, this, &Private::fail);
        connect(&attachFile, &Gallerion::AttachFileToZaziv::finished, this, &Private::publish);
        connect(&attachFile, &Gallerion::AttachFileToZaziv::failed, this, &Private::fail);
        connect(&publishZaziv, &Gallerion::PublishZaziv::finished, this,
                [this] { emit this->owner->finished(zazivId); });
        connect(&publishZaziv, &Gallerion::PublishZaziv::failed, this, &Private::fail);
        if (!photo.isNull()) encodePhoto();
    }

    void encodePhoto() {
        // The buffer writes straight into photoData, which attachPhoto() later sends as it is. The
        // format has to stay PNG to match the file name used there.
        QBuffer buffer(&photoData);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        if (!writer.write(photo.toImage())) {
            throw std::runtime_error(writer.errorString().toStdString());
        }
    }

    Gallerion::AccessToken token() const { return context.preferences()->gallerionAccessToken(); }

    void privateSyncFinished(Gallerion::ZazivID id) {
        // The backup reports to every flow that shares it; only a running one
        // goes on.
        if (!waitingForSync) return;
        // Cleared first, so that a later answer of the shared backup, caused by another flow, does
        // not start this chain a second time.
        waitingForSync = false;
        zazivId = id;
        BRINDLEX_LOG_INFO << "Starting to publish Zaziv #" << id.get() << std::endl;
        updateMetaData();
    }

    void updateMetaData() {
        try {
            // The tags are the defaults again, since this class takes none from its caller.
            const Gallerion::Zaziv thing(name, license, category, description, defaultZazivTags(),
                                         nullptr);
            updateZaziv.send(zazivId, thing, token());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    void attachPhoto() {
        try {
            // Without a photo the array is empty, and publishing follows directly instead of
            // waiting for an attachment's finished signal, which would not come.
            if (photoData.isEmpty()) {
                publish();
                return;
            }
            attachFile.send(zazivId, photoData, QStringLiteral("photo.png"), token());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    void publish() {
        try {
            publishZaziv.send(zazivId, token());
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            emit owner->failed();
        }
    }

    void privateSyncFailed() {
        // Without this check, a backup that fails for another flow would make an idle or finished
        // object report failed.
        if (!waitingForSync) return;
        waitingForSync = false;
        fail();
    }

    void fail() {
        BRINDLEX_LOG_ERROR << "Gallerion publish failed" << std::endl;
        emit owner->failed();
    }

    GallerionPublish* const owner;
    Context& context;
    std::shared_ptr<GallerionPrivateSync> privateSync;
    const QString name;
    const QString description;
    const Gallerion::License license;
    const Gallerion::Category category;
    const QPixmap photo;
    QByteArray photoData;
    // Filled by privateSyncFinished(); the metadata, photo and publishing steps run only after
    // that.
    Gallerion::ZazivID zazivId;
    // Between start and the private sync's answer.
    bool waitingForSync = false;
    Gallerion::UpdateZaziv updateZaziv;
    Gallerion::AttachFileToZaziv attachFile;
    Gallerion::PublishZaziv publishZaziv;
};

GallerionPublish::GallerionPublish(Context& context,
                                   std::shared_ptr<GallerionPrivateSync> privateSync,
                                   const QString& name, const QString& description,
                                   const Gallerion::License& license,
                                   const Gallerion::Category& category, const QPixmap& photo)
    : d(std::make_unique<Private>(this, context, std::move(privateSync), name, description, license,
                                  category, photo)) {}

GallerionPublish::~GallerionPublish() = default;

void GallerionPublish::start() {
    if (!d->privateSync) {
        d->fail();
        return;
    }
    // Must be set before the call: a backup that is already complete emits finished inside
    // start(), and privateSyncFinished() would ignore it with the flag still false. If the backup
    // is already running, its start() does nothing, and the answer of that run continues this one.
    d->waitingForSync = true;
    d->privateSync->start();
}

}  // namespace Scan
