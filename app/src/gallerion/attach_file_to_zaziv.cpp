/*
 * Attaches a file to a record of the sharing service with three requests, each later one started
 * by the reply before it. The intent names the file and brings back an address and form fields, a
 * multipart form carries the file to that address, and the redirect target of its answer is then
 * called with the token to complete the attachment. send chooses bytes or a path as the source
 * before start, and Private holds the source, token, name and form between the steps. A step that
 * fails ends in fail, which emits failed.
 */
#include "gallerion/attach_file_to_zaziv.h"

#include "gallerion/network_request.h"
#include "gallerion/service_addresses.h"
#include "gallerion/styled_json.h"
#include "gallerion/token_scope.h"
#include "gallerion/upload_intent.h"
#include "gallerion/zaziv_operation.h"
#include "network/json_access.h"

#include <brindlex/log.h>

#include <QFile>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkReply>
#include <QUrl>

#include <chrono>
#include <exception>
#include <stdexcept>

namespace Gallerion {

namespace {

constexpr std::chrono::milliseconds kNoTimeout(0);

// A file name as a quoted form value: the quote and the line ends, which
// would end the header, written as their percent codes.
QByteArray quotedFileName(const QString& name) {
    QByteArray quoted = name.toUtf8();
    // The name a"b.stl becomes "a%22b.stl" including the outer quotes; a percent sign already in
    // the name is left as it is.
    quoted.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + quoted + '"';
}

QHttpPart formPart(const QByteArray& disposition) {
    QHttpPart part;
    part.setRawHeader(QByteArrayLiteral("Content-Disposition"), disposition);
    return part;
}

}  // namespace

class AttachFileToZaziv::Private : public QObject {
public:
    // The signals are connected once for the object's life, so a step only has to post its request
    // and the matching handler carries on.
    Private(AttachFileToZaziv* q, QNetworkAccessManager& manager)
        : q(q), intentRequest(manager), uploadRequest(manager), completionRequest(manager) {
        connect(&intentRequest, &NetworkRequest::replyReceived, this,
                &Private::intentReplyReceived);
        connect(&intentRequest, &NetworkRequest::failed, this, &Private::fail);
        connect(&uploadRequest, &NetworkRequest::replyReceived, this,
                &Private::uploadReplyReceived);
        connect(&uploadRequest, &NetworkRequest::failed, this, &Private::fail);
        connect(&completionRequest, &NetworkRequest::replyReceived, this,
                &Private::completionReplyReceived);
        connect(&completionRequest, &NetworkRequest::failed, this, &Private::completionFailed);
    }

    void start(const ZazivID& id, const QString& name, const AccessToken& accessToken) {
        token = accessToken;
        fileName = name;
        // Done once here so that the intent and the form carry the same name: "my part.stl" is
        // sent as "my_part.stl" in both.
        fileName.replace(QLatin1Char(' '), QLatin1Char('_'));
        sendIntentRequest(id);
    }

    void sendIntentRequest(const ZazivID& id) {
        if (!id.isValid()) {
            BRINDLEX_LOG_ERROR << "Invalid ID" << std::endl;
            // This failure is emitted before send returns, so a listener must be connected before
            // send is called.
            fail();
            return;
        }
        BRINDLEX_LOG_INFO << "Sending upload intent, id=" << id.get()
                          << ", fileName=" << fileName.toStdString() << std::endl;
        Json::Value intent(Json::objectValue);
        intent["filename"] = fileName.toStdString();
        intentRequest.post(
            jsonRequest(apiBaseUrl() + QStringLiteral("things/%1/files").arg(id.get()), token),
            jsonBody(intent), kNoTimeout);
    }

    void intentReplyReceived(QNetworkReply& reply) {
        try {
            // sendUploadRequest handles its own exceptions, so the catch below covers reading and
            // parsing the reply, and failed is emitted once.
            sendUploadRequest(Json::parse(reply.readAll().toStdString()));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    void sendUploadRequest(const Json::Value& intent) {
        try {
            // The log gets the result of maskedUploadIntent, while the form below takes its fields
            // from the intent as received.
            BRINDLEX_LOG_INFO << "Sending upload request, input="
                              << loggedJson(maskedUploadIntent(intent)) << std::endl;
            multiPart = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
            for (const auto& [name, value] : readUploadFields(intent)) {
                QHttpPart part =
                    formPart("form-data; name=\"" + QByteArray::fromStdString(name) + '"');
                part.setBody(QByteArray::fromStdString(value));
                multiPart->append(part);
            }
            QHttpPart file =
                formPart("form-data; name=\"file\"; filename=" + quotedFileName(fileName));
            file.setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArrayLiteral("application/sla"));
            // Serves the log line; for a file on disk the device's size replaces it.
            qint64 size = fileData.size();
            if (filePath.isEmpty()) {
                file.setBody(fileData);
            } else {
                // The form is the parent of the file, so the device lives as long as the form that
                // reads it and is also released when opening fails.
                auto* device = new QFile(filePath, multiPart.get());
                if (!device->open(QIODevice::ReadOnly)) {
                    throw std::runtime_error("Cannot read " + filePath.toStdString() + ": " +
                                             device->errorString().toStdString());
                }
                size = device->size();
                // The content is read from disk while the upload runs instead of being loaded
                // whole, so the file must stay readable until the request ends.
                file.setBodyDevice(device);
            }
            multiPart->append(file);
            BRINDLEX_LOG_INFO << "File size in bytes: " << size << std::endl;
            const std::string action = Json::objectMemberAs<std::string>(intent, "action");
            // Posted without the user's token, which is passed along only for the intent and the
            // completion.
            uploadRequest.post(QNetworkRequest(QUrl(QString::fromStdString(action))), multiPart,
                               kNoTimeout);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    // Takes the redirect target of the storage's answer as the address that completes the
    // attachment. A target such as "/done" keeps the scheme and host of the reply's own address.
    void uploadReplyReceived(QNetworkReply& reply) {
        // Gives up this object's share of the form; when the last share goes, a file opened for it
        // is closed.
        multiPart.reset();
        try {
            // A relative target is relative to the storage's address.
            sendCompletion(reply.url().resolved(redirectTarget(reply)));
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    void sendCompletion(const QUrl& url) {
        try {
            QNetworkRequest request = authorizedApiRequest(url, token);
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/json"));
            completionRequest.post(request, QByteArray(), kNoTimeout);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            fail();
        }
    }

    // A reply that arrives here counts as success, and its content is not read.
    void completionReplyReceived(QNetworkReply&) {
        BRINDLEX_LOG_INFO << "Completion reply received" << std::endl;
        emit q->finished();
    }

    void completionFailed() {
        BRINDLEX_LOG_ERROR << "Completion request failed" << std::endl;
        fail();
    }

    // The one place that emits failed. The form is released before the signal, so a listener that
    // starts another send does not have its new form dropped afterwards.
    void fail() {
        BRINDLEX_LOG_ERROR << "Gallerion file attachment failed" << std::endl;
        multiPart.reset();
        emit q->failed();
    }

    AttachFileToZaziv* const q;
    NetworkRequest intentRequest;
    NetworkRequest uploadRequest;
    NetworkRequest completionRequest;
    AccessToken token;
    QString fileName;
    QByteArray fileData;
    // Set instead of the data when the file is read while it is uploaded.
    QString filePath;
    // Held from the building of the form until the storage answers or a step fails.
    std::shared_ptr<QHttpMultiPart> multiPart;
};

AttachFileToZaziv::AttachFileToZaziv(QNetworkAccessManager& manager)
    : d(std::make_unique<Private>(this, manager)) {}

AttachFileToZaziv::~AttachFileToZaziv() = default;

void AttachFileToZaziv::send(const ZazivID& id, const QByteArray& fileData, const QString& fileName,
                             const AccessToken& token) {
    d->fileData = fileData;
    // sendUploadRequest decides by the path alone, so one left from an earlier send would be
    // uploaded in place of these bytes.
    d->filePath.clear();
    d->start(id, fileName, token);
}

void AttachFileToZaziv::send(const ZazivID& id, const QString& filePath, const QString& fileName,
                             const AccessToken& token) {
    // Frees the bytes of an earlier send, which would otherwise stay in memory unused while the
    // file is read from disk.
    d->fileData.clear();
    d->filePath = filePath;
    d->start(id, fileName, token);
}

}  // namespace Gallerion
