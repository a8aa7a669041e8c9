/*
 * Fetches the firmware catalogue asynchronously: update() sends the request and returns, and the
 * reply's finished signal leads to replyFinished, which parses the body, drops the reply and then
 * emits the outcome. The pending reply doubles as the busy flag. Reading and signalling happen on
 * the event loop, except when sending itself throws.
 */
#include "firmware/firmware_list.h"

#include <firmware/firmware_manifest.h>
#include <network/json_access.h>

#include <brindlex/log.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <exception>

namespace Vantrell {

// A QObject, so that the reply's signal can be connected to it and cut off again with
// disconnect(this).
class FirmwareList::Private : public QObject {
public:
    explicit Private(FirmwareList* list) : q(list) {}
    ~Private() override {
        // Deleting the reply aborts it; it says nothing more to anyone.
        if (reply) {
            reply->disconnect(this);
            delete reply.data();
        }
    }

    // Reads the finished reply, forgets it and reports the outcome.
    void replyFinished();
    bool parseReply();
    void dropReply();

    FirmwareList* q;
    QString baseUrl;
    // Children of the network access manager: gone with it.
    QPointer<QNetworkReply> reply;
    std::list<FirmwarePackage> packages;
};

void FirmwareList::Private::dropReply() {
    if (!reply) return;
    reply->disconnect(this);
    // This can run inside the reply's own finished signal, where the sender must not be deleted
    // directly. Clearing the pointer afterwards frees the list for a new update without waiting
    // for that deletion.
    reply->deleteLater();
    reply.clear();
}

void FirmwareList::Private::replyFinished() {
    const bool parsed = parseReply();
    // Dropped before the signals, so that a slot may call update() again at once without being
    // refused.
    dropReply();
    if (parsed) {
        emit q->updateFinished();
    } else {
        emit q->updateFailed();
    }
}

bool FirmwareList::Private::parseReply() {
    if (!reply) {
        BRINDLEX_LOG_ERROR << "Null reply" << std::endl;
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        BRINDLEX_LOG_ERROR << "Reply error: " << static_cast<int>(reply->error()) << std::endl;
        return false;
    }
    try {
        const QByteArray body = reply->readAll();
        const Json::Value root = Json::parse(std::string(body.constData(), body.size()));
        const std::string base = baseUrl.toStdString();
        // Filled aside and moved over at the end: an exception halfway through the list leaves the
        // previous packages untouched.
        std::list<FirmwarePackage> read;
        for (const Json::Value& element : root) {
            FirmwareManifest manifest =
                parseFirmwareManifest(Json::objectMember(element, "manifest"));
            const std::string path = Json::objectMemberAs<std::string>(element, "path");
            read.emplace_back(std::move(manifest), FirmwarePackage::Remote, base + "/" + path);
        }
        packages = std::move(read);
        return true;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return false;
    }
}

FirmwareList::FirmwareList(QObject* parent) : QObject(parent), d(std::make_unique<Private>(this)) {}

FirmwareList::~FirmwareList() = default;

void FirmwareList::update(QNetworkAccessManager& manager, const QString& baseUrl) {
    if (d->reply) {
        BRINDLEX_LOG_ERROR << "Update already in progress" << std::endl;
        return;
    }
    // Kept until the reply arrives, because the paths in the list are relative to it.
    d->baseUrl = baseUrl;
    const QString listUrl = baseUrl + QStringLiteral("/list.json");
    BRINDLEX_LOG_INFO << "Requesting " << listUrl.toStdString() << std::endl;
    try {
        d->reply = manager.get(QNetworkRequest(QUrl(listUrl)));
        connect(d->reply, &QNetworkReply::finished, d.get(), &Private::replyFinished);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        // When get() has thrown, `reply` is still null, so parseReply fails and updateFailed is
        // emitted before update() returns.
        d->replyFinished();
    }
}

std::list<FirmwarePackage> FirmwareList::packages() const { return d->packages; }

}  // namespace Vantrell
