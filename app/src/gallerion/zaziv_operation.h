#pragma once

#include "gallerion/access_token.h"
#include "gallerion/network_request.h"

#include <brindlex/log.h>

#include <json/value.h>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>

#include <exception>

namespace Gallerion {

// What the operations on things (create, update, publish, delete) share: the
// private part that holds a pointer back to the public object and the one
// request, and turns the request's end into the public object's signals. A
// failure of the request is logged with the operation's own text; an
// exception while the reply is handled is logged with its text; both end in
// the public object's failed().
template <class Public>
class ZazivOperationPrivate : public QObject {
public:
    ZazivOperationPrivate(Public* q, QNetworkAccessManager& manager, const char* failureText)
        : q(q), request(manager), failureText(failureText) {
        connect(&request, &NetworkRequest::replyReceived, this,
                &ZazivOperationPrivate::replyReceived);
        connect(&request, &NetworkRequest::failed, this, &ZazivOperationPrivate::requestFailed);
    }

    Public* const q;
    NetworkRequest request;

protected:
    // Reads the reply and emits the public object's finished signal.
    virtual void handleReply(QNetworkReply& reply) = 0;

private:
    void replyReceived(QNetworkReply& reply) {
        try {
            handleReply(reply);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            emit q->failed();
        }
    }

    void requestFailed() {
        BRINDLEX_LOG_ERROR << failureText << std::endl;
        emit q->failed();
    }

    const char* const failureText;
};

// A request to the address, authorised with the token, whose body is JSON.
QNetworkRequest jsonRequest(const QString& url, const AccessToken& token);

// The body of a request: the value as styled JSON text in UTF-8.
QByteArray jsonBody(const Json::Value& value);

// The identifier of the thing a reply reports: the member "id" of the body
// read as JSON. Throws Json::ParseError, Json::KeyError, Json::TypeError, and
// Vantrell::IDError "Invalid ID" for 0.
unsigned replyZazivId(QNetworkReply& reply);

}  // namespace Gallerion
