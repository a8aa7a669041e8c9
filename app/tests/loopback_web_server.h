#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace apptest {

// A web server on 127.0.0.1 for one test, on a port the system picked,
// serving plain HTTP or HTTPS with a certificate made for it (for 127.0.0.1
// and localhost). While an HTTPS server lives, the default TLS configuration
// trusts its certificate, and no proxy is used for loopback addresses. Every
// request gets the same reply, which the test sets; the connection is closed
// after each reply. Runs on the event loop of the test.
class LoopbackWebServer : public QTcpServer {
    Q_OBJECT
public:
    enum class Scheme { Http, Https };

    explicit LoopbackWebServer(Scheme scheme, QObject* parent = nullptr);
    ~LoopbackWebServer() override;

    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Without a Content-Length header, the end of the connection ends
        // the body.
        bool sendLength = true;
    };
    void setReply(const Reply& reply) { reply_ = reply; }
    void setReply(const QByteArray& body) { reply_ = Reply{200, body, {}, true}; }

    // "127.0.0.1:<port>".
    QString hostAndPort() const;
    QUrl url(const QString& path) const;
    // The paths asked for so far, in order.
    QStringList requests() const { return requests_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QTcpSocket* socket);

    Scheme scheme_;
    Reply reply_;
    QStringList requests_;
    QSslCertificate certificate_;
    QSslKey key_;
    QSslConfiguration previousDefault_;
    QByteArray previousNoProxy_;
    bool hadNoProxy_ = false;
};

}  // namespace apptest
