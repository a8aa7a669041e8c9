/*
 * Waits for a reply's finished signal and reports the outcome along one of three paths: error,
 * redirect or body. One slot does the whole job: it emits the signals for its path and finally
 * schedules the reply and the handler for deletion.
 */
#include "network/reply_handler.h"

#include "network/reply_body.h"

#include <brindlex/log.h>

#include <string>

ReplyHandler::ReplyHandler(QNetworkReply* reply, const QString& name, QObject* parent)
    : QObject(parent), reply(reply), name(name) {
    // A finished signal emitted before this connection is missed, so the handler has to be
    // attached while the reply is still running.
    connect(reply, &QNetworkReply::finished, this, &ReplyHandler::replyFinished);
}

ReplyHandler::~ReplyHandler() = default;

void ReplyHandler::replyFinished() {
    // A reply finishes once; a second call would emit everything again.
    disconnect(reply, &QNetworkReply::finished, this, &ReplyHandler::replyFinished);
    const std::string prefix = "ReplyHandler '" + name.toStdString() + "' ";

    if (reply->error() != QNetworkReply::NoError) {
        const QNetworkReply::NetworkError code = reply->error();
        BRINDLEX_LOG_ERROR << prefix << "recieved error: " << static_cast<int>(code) << std::endl;
        emit error(code, name);
        // Read only after error was emitted, so a directly connected slot that reads the reply
        // there leaves nothing for errorData.
        const QByteArray body = reply->readAll();
        BRINDLEX_LOG_ERROR << prefix << "error data: " << body.toStdString() << std::endl;
        emit errorData(body, name);
    } else {
        // Without a redirect the attribute is an invalid QVariant, which converts to an empty URL.
        // The target can be relative and is passed on as received.
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            BRINDLEX_LOG_SPAM << prefix << "redirected to: " << target.toString().toStdString()
                              << std::endl;
            emit redirect(target, name);
            if (reply->hasRawHeader("set-cookie")) {
                emit setCookie(reply->rawHeader("set-cookie"), name);
            } else {
                emit noCookie(name);
            }
        } else {
            const QList<QByteArray> names = reply->rawHeaderList();
            // Reading drains the reply, so this one copy serves data, the parser and unparsedData.
            const QByteArray body = reply->readAll();
            BRINDLEX_LOG_SPAM << prefix << "recieved: " << body.toStdString() << std::endl;
            emit headers(names, name);
            emit data(body, name);

            Json::Value document;
            if (suite::parseReplyBody(body.constData(), static_cast<std::size_t>(body.size()),
                                      document)) {
                // The document is a local passed by reference; a slot that wants to keep it must
                // copy it.
                emit parsedData(document, name);
            } else {
                BRINDLEX_LOG_SPAM << prefix << ": data not parsable as JSON" << std::endl;
                emit parseError(name);
                emit unparsedData(body);
            }
        }
    }
    // All three paths end here, so an early return added above would skip both deletions.
    reply->deleteLater();
    deleteLater();
}
