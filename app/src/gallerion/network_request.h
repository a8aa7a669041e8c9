#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

class QHttpMultiPart;
class QNetworkAccessManager;

namespace Gallerion {

// One HTTP request at a time through the program's network access manager,
// ending in replyReceived (no network error) or failed (not sent, network
// error, time-out, cancelled). Redirections are not followed: a 3xx answer
// arrives as a reply, whose target redirectTarget reads. Sending while a
// request runs cancels the running one with failed() and sends nothing, so
// chained steps use one object each. A time-out of 0 means none.
class NetworkRequest : public QObject {
    Q_OBJECT
public:
    explicit NetworkRequest(QNetworkAccessManager& manager);
    ~NetworkRequest() override;

    void get(const QNetworkRequest& request, const std::chrono::milliseconds& timeout);
    void post(const QNetworkRequest& request, const QByteArray& data,
              const std::chrono::milliseconds& timeout);
    void post(const QNetworkRequest& request, std::shared_ptr<QHttpMultiPart> multiPart,
              const std::chrono::milliseconds& timeout);
    void sendCustomRequest(const QNetworkRequest& request, const QByteArray& verb,
                           const QByteArray& data, const std::chrono::milliseconds& timeout);

    // True while a request runs (also while replyReceived is emitted).
    bool isBusy() const;

signals:
    // Receivers read the body, headers and attributes inside the signal.
    void replyReceived(QNetworkReply& reply);
    void failed();

protected slots:
    // Ends the current request, if any, and emits failed().
    void fail();

private slots:
    void replyFinished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

// The reply's redirection target; throws std::runtime_error "Not a redirect"
// when it has none.
QUrl redirectTarget(QNetworkReply& reply);

}  // namespace Gallerion
