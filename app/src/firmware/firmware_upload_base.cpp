/*
 * Drives a firmware update as a state machine: button clicks and the asynchronous answers of the
 * catalogue, the download and the upload service move it on through setState, which also starts a
 * catalogue fetch on entering Selection. A package already in memory goes straight to
 * proceedToUpload, while a remote one first passes through startDownload and
 * firmwareDownloadReplyFinished; both end in startUpload. currentPackage and selectedChecksum
 * carry the choice between these steps, so they must be set before startUpload checks them. Errors
 * are logged and, once a download or upload is under way, become a failed state that a click leads
 * back to Selection.
 */
#include "firmware/firmware_upload_base.h"

#include <firmware/firmware_list.h>

#include <brindlex-ui/methods/method_families.h>

#include <brindlex/json_rpc.h>
#include <brindlex/log.h>
#include <brindlex/machine_name.h>

#include <viewkit/transfer_directory.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Vantrell {

namespace {

const char* stateName(FirmwareUploadBase::State state) {
    switch (state) {
        case FirmwareUploadBase::Selection:
            return "Selection";
        case FirmwareUploadBase::Downloading:
            return "Downloading";
        case FirmwareUploadBase::DownloadFailed:
            return "DownloadFailed";
        case FirmwareUploadBase::ResetButton:
            return "ResetButton";
        case FirmwareUploadBase::Uploading:
            return "Uploading";
        case FirmwareUploadBase::UploadSucceeded:
            return "UploadSucceeded";
        case FirmwareUploadBase::UploadFailed:
            return "UploadFailed";
    }
    // Reached just for a value outside the enumeration; setState then skips the log line.
    return nullptr;
}

// Throws unless the image's SHA-256 is the one the manifest gives, when it
// gives one.
void checkImageChecksum(const std::string& image, const std::optional<std::string>& expected) {
    if (!expected) return;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // In pieces: addData takes an int count.
    constexpr std::size_t kPiece = std::size_t(1) << 30;
    // An image of 2.5 GiB is hashed in pieces of 1, 1 and 0.5 GiB; an empty image adds no piece
    // and is compared by the hash of no bytes.
    for (std::size_t at = 0; at < image.size(); at += kPiece) {
        hash.addData(image.data() + at, static_cast<int>(std::min(kPiece, image.size() - at)));
    }
    // toHex gives lower-case digits, so the expected text is lowered first and either case
    // matches.
    if (QByteArray::fromStdString(*expected).toLower() != hash.result().toHex()) {
        throw std::runtime_error("Firmware image checksum mismatch");
    }
}

}  // namespace

// Being a QObject, it serves as the context of the signal connections, which therefore end when it
// is deleted.
class FirmwareUploadBase::Private : public QObject {
public:
    Private(FirmwareUploadBase& owner, JsonRpc& jsonRpc, QNetworkAccessManager& manager)
        : owner(owner), jsonRpc(jsonRpc), networkAccessManager(&manager) {}
    // The reply belongs to the network access manager and may outlive this object, so it is
    // disconnected and scheduled for deletion here.
    ~Private() override { dropDownloadReply(); }

    void setState(State newState);
    void firmwareListUpdated();
    void buttonClicked();
    void proceedToUpload();
    void startDownload();
    void firmwareDownloadReplyFinished();
    void startUpload();
    void uploadEnded(State result);
    void dropDownloadReply();

    FirmwareUploadBase& owner;
    JsonRpc& jsonRpc;
    QNetworkAccessManager* networkAccessManager;
    QString catalogueUrl;
    UsbDescriptor device;
    brindlex::MachineName machine;
    State state = Selection;
    brindlex::methods::qt::UploadFirmware upload;
    FirmwareList catalogue;
    // A child of the network access manager: gone with it.
    QPointer<QNetworkReply> downloadReply;
    // Null until a choice from memory or a finished download fills it; kept after an upload
    // attempt and replaced by the next package.
    std::unique_ptr<FirmwarePackage> currentPackage;
    TransferDirectory transferDirectory;
    // The checksum the chosen catalogue entry gives for the image it names.
    std::optional<std::string> selectedChecksum;
};

void FirmwareUploadBase::Private::setState(State newState) {
    // Stored before the hooks run, so a hook that asks state() sees the new value.
    state = newState;
    if (const char* name = stateName(newState)) {
        BRINDLEX_LOG_INFO << "State set to " << name << std::endl;
    }
    if (newState == Selection) {
        // A download still under way when the user starts over is dropped:
        // its package must not go to the device unasked.
        if (downloadReply && !downloadReply->isFinished()) dropDownloadReply();
        // Emptied before the fetch starts, so packages from the earlier catalogue do not mix with
        // those firmwareListUpdated adds.
        owner.clearFirmwareList();
        catalogue.update(*networkAccessManager, catalogueUrl);
    }
    owner.stateChanged(newState);
}

// Offers the window just the packages that fit the device and reports the end of the list even
// when none does.
void FirmwareUploadBase::Private::firmwareListUpdated() {
    for (const FirmwarePackage& package : catalogue.packages()) {
        if (package.supportsMachine(device)) owner.addFirmware(package);
    }
    owner.firmwareListFinished();
}

// If selectedFirmware throws in Selection, the error is logged and the state stays as it was, so
// the button can be tried again.
void FirmwareUploadBase::Private::buttonClicked() {
    try {
        switch (state) {
            case Selection: {
                FirmwarePackage selected = owner.selectedFirmware();
                if (selected.storageKind() == FirmwarePackage::Remote) {
                    startDownload();
                } else {
                    // A package from memory has no catalogue checksum; one left over from an
                    // earlier download would make startUpload reject it.
                    selectedChecksum.reset();
                    currentPackage = std::make_unique<FirmwarePackage>(std::move(selected));
                    proceedToUpload();
                }
                break;
            }
            case Downloading:
            // Both states wait for an answer from elsewhere, so a click changes nothing.
            case Uploading:
                break;
            case DownloadFailed:
            case UploadFailed:
                setState(Selection);
                break;
            case ResetButton:
                startUpload();
                break;
            case UploadSucceeded:
                owner.finish();
                break;
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

// With a reset button the upload waits for one more click, which the ResetButton case of
// buttonClicked handles; without one it starts at once.
void FirmwareUploadBase::Private::proceedToUpload() {
    if (owner.hasResetButton()) {
        setState(ResetButton);
    } else {
        startUpload();
    }
}

void FirmwareUploadBase::Private::startDownload() {
    setState(Downloading);
    try {
        // Asked for again after the state change, so the window must still be able to return the
        // choice once it shows Downloading.
        const FirmwarePackage selected = owner.selectedFirmware();
        // Kept because the downloaded package will carry its own manifest; startUpload checks the
        // image against both checksums.
        selectedChecksum = selected.manifest().sha256;
        const std::string& url = selected.url();
        BRINDLEX_LOG_INFO << "Requesting " << url << std::endl;
        // The old reply must go first, because assigning over the pointer would leave that reply
        // alive and connected.
        dropDownloadReply();
        downloadReply =
            networkAccessManager->get(QNetworkRequest(QUrl(QString::fromStdString(url))));
        connect(downloadReply, &QNetworkReply::downloadProgress, this,
                [this](qint64 received, qint64 total) {
                    // Qt gives an unknown total as -1, which reaches the window as 4294967295.
                    owner.downloadProgress(static_cast<std::uint32_t>(received),
                                           static_cast<std::uint32_t>(total));
                });
        connect(downloadReply, &QNetworkReply::finished, this,
                &Private::firmwareDownloadReplyFinished);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        setState(DownloadFailed);
    }
}

void FirmwareUploadBase::Private::firmwareDownloadReplyFinished() {
    BRINDLEX_LOG_INFO << "Firmware download finished" << std::endl;
    // The pointer becomes null by itself when the reply is destroyed, so it is tested before use.
    if (!downloadReply) {
        BRINDLEX_LOG_ERROR << "Null reply" << std::endl;
        setState(DownloadFailed);
        return;
    }
    // Qt reports HTTP failures such as 404 here too, so an error page is not read as a package.
    if (downloadReply->error() != QNetworkReply::NoError) {
        BRINDLEX_LOG_ERROR << "Reply error: " << static_cast<int>(downloadReply->error())
                           << std::endl;
        setState(DownloadFailed);
        return;
    }
    try {
        const QByteArray body = downloadReply->readAll();
        // A body cut short makes fromBytes throw before the assignment, so currentPackage changes
        // only after a whole package was read.
        currentPackage = std::make_unique<FirmwarePackage>(
            FirmwarePackage::fromBytes(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        setState(DownloadFailed);
        return;
    }
    proceedToUpload();
}

void FirmwareUploadBase::Private::startUpload() {
    if (!currentPackage) {
        BRINDLEX_LOG_ERROR << "Null package" << std::endl;
        setState(UploadFailed);
        return;
    }
    try {
        // Needed here because a package from a file or a download has not itself passed the filter
        // in firmwareListUpdated.
        if (!currentPackage->supportsMachine(device)) {
            throw std::runtime_error("Invalid firmware for machine");
        }
        // Before anything is written: the image must be the one the catalogue
        // entry and the package's own manifest name.
        checkImageChecksum(currentPackage->hexData(), selectedChecksum);
        checkImageChecksum(currentPackage->hexData(), currentPackage->manifest().sha256);
        // Entered only after the checks, so a rejected package goes to UploadFailed without
        // passing through Uploading.
        setState(Uploading);

        transferDirectory.createDir();
        const QString path = transferDirectory.absoluteFilePath(QStringLiteral("firmware.hex"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw std::runtime_error("Failed to open hex file for writing");
        }
        const std::string& image = currentPackage->hexData();
        const qint64 size = static_cast<qint64>(image.size());
        // A short write or a failed flush ends the attempt, so the service is not given a
        // truncated image.
        if (file.write(image.data(), size) != size || !file.flush()) {
            throw std::runtime_error("Failed to write hex file");
        }
        file.close();
        // The outcome arrives later through finished or failed. The file has to stay in place
        // until then, which is why uploadEnded deletes the directory and the success path here
        // does not.
        upload.invoke(jsonRpc, machine, path.toStdString());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        setState(UploadFailed);
        transferDirectory.deleteDir();
    }
}

void FirmwareUploadBase::Private::dropDownloadReply() {
    if (!downloadReply) return;
    // Deleted on the event loop, with nobody listening: it may be the sender
    // of the signal being handled.
    downloadReply->disconnect(this);
    downloadReply->deleteLater();
    // Cleared at once, since the object lives on until the event loop deletes it and the pointer
    // would still lead to it.
    downloadReply.clear();
}

void FirmwareUploadBase::Private::uploadEnded(State result) {
    setState(result);
    transferDirectory.deleteDir();
}

FirmwareUploadBase::FirmwareUploadBase(JsonRpc& jsonRpc,
                                       QNetworkAccessManager& networkAccessManager)
    : d(new Private(*this, jsonRpc, networkAccessManager)) {
    QObject::connect(&d->catalogue, &FirmwareList::updateFinished, d,
                     &Private::firmwareListUpdated);
    // A failed fetch also ends the list, which setState has already emptied, so the window gets
    // the same closing call.
    QObject::connect(&d->catalogue, &FirmwareList::updateFailed, d,
                     [this] { firmwareListFinished(); });
    // The service answers on its reader thread: the signals come queued.
    QObject::connect(&d->upload, &brindlex::methods::qt::UploadFirmware::finished, d,
                     [this] { d->uploadEnded(UploadSucceeded); });
    QObject::connect(&d->upload, &brindlex::methods::qt::UploadFirmware::failed, d,
                     [this] { d->uploadEnded(UploadFailed); });
}

// The derived window is already destroyed at this point, so nothing that runs while Private is
// deleted may call the owner's hooks.
FirmwareUploadBase::~FirmwareUploadBase() { delete d; }

void FirmwareUploadBase::start(const std::string& catalogueUrl, const UsbDescriptor& device,
                               const brindlex::MachineName& machine) {
    d->catalogueUrl = QString::fromStdString(catalogueUrl);
    d->device = device;
    d->machine = machine;
    // Comes last because entering Selection uses the address at once, and the answer is filtered
    // by the device.
    d->setState(Selection);
}

void FirmwareUploadBase::buttonClicked() { d->buttonClicked(); }

FirmwareUploadBase::State FirmwareUploadBase::state() const { return d->state; }

UsbDescriptor FirmwareUploadBase::usbDescriptor() const { return d->device; }

}  // namespace Vantrell
