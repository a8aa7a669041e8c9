/*
 * Runs one HTTP exchange at a time and turns its end into a signal. The send methods wrap their
 * manager call in a lambda, which Private::start runs after the shared check for a running request
 * and the start of the time-out. A finished reply goes to replyFinished, which hands it to the
 * receivers or logs its error; errors, time-outs and refused sends go through fail(). Both ways
 * lead to Private::drop, which must clear the shared state before another send is accepted.
 */
#include "gallerion/network_request.h"

#include "gallerion/log_text.h"

#include <brindlex/log.h>

#include <QBuffer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QSslError>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace Gallerion {

class NetworkRequest::Private {
public:
    Private(NetworkRequest* owner, QNetworkAccessManager& manager)
        : owner(owner), manager(manager) {
        timer.setSingleShot(true);
    }

    // The steps every send shares; `send` hands the request to the manager.
    void start(const std::chrono::milliseconds& timeout,
               const std::function<QNetworkReply*()>& send) {
        // A non-null reply marks a running request. fail() then cancels that one, and a single
        // failed() stands for both, as the new request never reaches the manager.
        if (reply) {
            BRINDLEX_LOG_ERROR << "Request using this object already in progress" << std::endl;
            owner->fail();
            return;
        }
        try {
            timer.stop();
            // Started before the request is sent, so the limit covers the whole exchange: 5000
            // ends it in fail() after about five seconds, while 0 leaves the timer stopped.
            if (timeout.count() != 0) timer.start(static_cast<int>(timeout.count()));
            reply = send();
            QObject::connect(reply, &QNetworkReply::finished, owner,
                             &NetworkRequest::replyFinished);
            // The network error alone does not say why a peer was refused.
            QObject::connect(reply, &QNetworkReply::sslErrors, owner,
                             [url = reply->request().url()](const QList<QSslError>& errors) {
                                 // Two errors read "first; second". Nothing here tells the reply
                                 // to ignore them, so it still finishes with an error and
                                 // replyFinished ends the request.
                                 std::string reasons;
                                 for (const QSslError& error : errors) {
                                     if (!reasons.empty()) reasons += "; ";
                                     reasons += error.errorString().toStdString();
                                 }
                                 BRINDLEX_LOG_ERROR << "Secure connection to " << urlForLog(url)
                                                    << " refused: " << reasons << std::endl;
                             });
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            owner->fail();
        }
    }

    // Forgets the current request. The reply goes on the event loop and
    // keeps the body of the request until then, so nothing the network
    // layer still reads disappears under it.
    void drop() {
        // A timer left running would end the next request on this object with the time-out of this
        // one.
        timer.stop();
        QBuffer* oldBuffer = buffer;
        buffer = nullptr;
        std::shared_ptr<QHttpMultiPart> oldMultiPart = std::move(multiPart);
        multiPart.reset();
        if (reply) {
            QNetworkReply* old = reply;
            reply = nullptr;
            // abort() can emit finished() before it returns. Without disconnecting the owner
            // first, replyFinished would run in the middle of this method.
            QObject::disconnect(old, nullptr, owner, nullptr);
            if (old->isRunning()) old->abort();
            // The empty lambda exists for its capture: it holds a share of the multipart body
            // until the reply is destroyed and the connection goes with it.
            if (oldMultiPart) QObject::connect(old, &QObject::destroyed, [oldMultiPart] {});
            old->deleteLater();
        }
        if (oldBuffer) oldBuffer->deleteLater();
    }

    NetworkRequest* owner;
    // Not owned; it must outlive the requests sent through it.
    QNetworkAccessManager& manager;
    // Null when idle. start and isBusy judge by this alone, so drop() has to reset it.
    QNetworkReply* reply = nullptr;
    QTimer timer;
    std::shared_ptr<QHttpMultiPart> multiPart;
    QBuffer* buffer = nullptr;
};

namespace {

// Redirections are for the caller to read, never followed on its behalf.
QNetworkRequest unfollowed(const QNetworkRequest& request) {
    // The caller's request stays as it is; whatever redirect policy it carries is overridden in
    // the copy.
    QNetworkRequest copy(request);
    copy.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    return copy;
}

}  // namespace

NetworkRequest::NetworkRequest(QNetworkAccessManager& manager)
    : QObject(nullptr), d(std::make_unique<Private>(this, manager)) {
    // A time-out takes the same way as an error: the reply is aborted and failed() is emitted.
    connect(&d->timer, &QTimer::timeout, this, &NetworkRequest::fail);
}

// Aborts a running request silently, since drop() itself emits none of this object's signals.
NetworkRequest::~NetworkRequest() { d->drop(); }

bool NetworkRequest::isBusy() const { return d->reply != nullptr; }

void NetworkRequest::get(const QNetworkRequest& request, const std::chrono::milliseconds& timeout) {
    d->start(timeout, [&] { return d->manager.get(unfollowed(request)); });
}

void NetworkRequest::post(const QNetworkRequest& request, const QByteArray& data,
                          const std::chrono::milliseconds& timeout) {
    d->start(timeout, [&] { return d->manager.post(unfollowed(request), data); });
}

void NetworkRequest::post(const QNetworkRequest& request, std::shared_ptr<QHttpMultiPart> multiPart,
                          const std::chrono::milliseconds& timeout) {
    d->start(timeout, [&] {
        // Taken over only here, once start has found the object idle, so a refused send does not
        // replace the parts a running reply may still read.
        d->multiPart = std::move(multiPart);
        return d->manager.post(unfollowed(request), d->multiPart.get());
    });
}

void NetworkRequest::sendCustomRequest(const QNetworkRequest& request, const QByteArray& verb,
                                       const QByteArray& data,
                                       const std::chrono::milliseconds& timeout) {
    d->start(timeout, [&] {
        BRINDLEX_LOG_INFO << "Sending custom \"" << verb.toStdString() << "\" request to "
                          << urlForLog(request.url()) << std::endl;
        auto buffer = new QBuffer;
        buffer->setData(data);
        delete d->buffer;
        // The buffer has no parent; it is remembered so that drop() can delete it once the reply
        // is let go.
        d->buffer = buffer;
        return d->manager.sendCustomRequest(unfollowed(request), verb, buffer);
    });
}

void NetworkRequest::fail() {
    // Dropped before the signal, so a receiver of failed() finds the object idle and can send
    // again at once.
    d->drop();
    emit failed();
}

void NetworkRequest::replyFinished() {
    try {
        QNetworkReply* reply = d->reply;
        if (!reply) {
            BRINDLEX_LOG_ERROR << "Null reply object" << std::endl;
            fail();
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            // Qt reports HTTP 4xx and 5xx answers as errors too, so their bodies end up in the log
            // and not with a receiver. The logging comes before fail(), which gives up the reply.
            BRINDLEX_LOG_ERROR << "Request failed: " << urlForLog(reply->request().url())
                               << "\n  QNetworkError: " << static_cast<int>(reply->error())
                               << "\n  Response: " << cappedForLog(reply->readAll())
                               << "\n  Raw headers:\n"
                               << headersForLog(*reply) << std::endl;
            fail();
            return;
        }
        // The object is used again after this signal, so a receiver that wants to be rid of it
        // must call deleteLater() and not delete it directly.
        emit replyReceived(*reply);
        // A receiver that sent on this object has already ended the request.
        if (d->reply == reply) d->drop();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

QUrl redirectTarget(QNetworkReply& reply) {
    // Without the attribute the QUrl is empty and thus invalid. A target may be relative, in which
    // case the caller has to resolve it against the reply's address.
    const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid()) throw std::runtime_error("Not a redirect");
    return target;
}

}  // namespace Gallerion
