/*
 * Serves one canned reply over plain HTTP or TLS to the code under test, inside the test's own
 * event loop. The constructor first changes process-wide state, the no_proxy variable and for
 * HTTPS Qt's default TLS configuration, and then listens. The destructor puts both back, so
 * servers whose lives overlap must end in reverse order of creation. Each accepted connection
 * becomes a QSslSocket whose readyRead signal drives answer() until the request head is complete.
 * The bytes gathered so far are kept as a property of the socket, so parallel connections do not
 * mix.
 */
#include "loopback_web_server.h"

#include <QSslSocket>
#include <QtGlobal>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace apptest {

namespace {

// BIO_free returns int and does not match this void signature, so the BIO pointer type uses
// BIO_free_all.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// BIO_get_mem_data only lends a pointer into the BIO's buffer; the QByteArray copies the bytes, so
// the result outlives the BIO.
QByteArray bioBytes(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<int>(size));
}

// The certificate is its own issuer, so it fills both roles in the context. X509_add_ext stores a
// copy, which is why the extension is freed here.
void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("cannot make a certificate extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for the loopback names, valid for a day.
void makeCertificate(QSslCertificate& certificate, QSslKey& key) {
    KeyPtr pkey(EVP_EC_gen("P-256"));
    CertPtr x509(X509_new());
    if (!pkey || !x509) throw std::runtime_error("cannot make a test certificate");
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(x509.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
    X509_set_pubkey(x509.get(), pkey.get());
    X509_NAME* name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // The name still belongs to the certificate and must not be freed; using it as issuer too
    // makes the certificate self-signed.
    X509_set_issuer_name(x509.get(), name);
    addExtension(x509.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(x509.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // Signing comes last because the signature covers all the fields and extensions set above.
    if (X509_sign(x509.get(), pkey.get(), EVP_sha256()) == 0) {
        throw std::runtime_error("cannot sign the test certificate");
    }
    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(certificateBio.get(), x509.get());
    PEM_write_bio_PrivateKey(keyBio.get(), pkey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    certificate = QSslCertificate(bioBytes(certificateBio.get()), QSsl::Pem);
    key = QSslKey(bioBytes(keyBio.get()), QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) throw std::runtime_error("Qt refused the test key");
}

}  // namespace

LoopbackWebServer::LoopbackWebServer(Scheme scheme, QObject* parent)
    : QTcpServer(parent), scheme_(scheme) {
    // qgetenv gives an empty array both for an unset and for an empty variable, so the flag keeps
    // the two apart for the destructor.
    hadNoProxy_ = qEnvironmentVariableIsSet("no_proxy");
    previousNoProxy_ = qgetenv("no_proxy");
    qputenv("no_proxy", "127.0.0.1,localhost");
    if (scheme_ == Scheme::Https) {
        makeCertificate(certificate_, key_);
        previousDefault_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = previousDefault_;
        trusting.addCaCertificate(certificate_);
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    if (!listen(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("the test web server cannot listen");
    }
}

LoopbackWebServer::~LoopbackWebServer() {
    close();
    if (scheme_ == Scheme::Https) QSslConfiguration::setDefaultConfiguration(previousDefault_);
    if (hadNoProxy_) {
        qputenv("no_proxy", previousNoProxy_);
    } else {
        qunsetenv("no_proxy");
    }
}

QString LoopbackWebServer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:") + QString::number(serverPort());
}

QUrl LoopbackWebServer::url(const QString& path) const {
    return QUrl(
        (scheme_ == Scheme::Https ? QStringLiteral("https://") : QStringLiteral("http://")) +
        hostAndPort() + path);
}

// Creates the socket itself, since the base class would make a plain QTcpSocket, which cannot do
// TLS. Nothing is queued for nextPendingConnection().
void LoopbackWebServer::incomingConnection(qintptr descriptor) {
    QSslSocket* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    if (scheme_ == Scheme::Https) {
        // The certificate and key must be in place before the handshake starts.
        socket->setLocalCertificate(certificate_);
        socket->setPrivateKey(key_);
        socket->startServerEncryption();
    }
}

// Runs once for each piece of data that arrives. A head split as "GET /a HT" and the rest is
// joined from the property, and data after the reply is ignored.
void LoopbackWebServer::answer(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) return;
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n")) return;
    socket->setProperty("answered", true);
    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    // "GET /a?b=1 HTTP/1.1" records "/a?b=1"; a line without a second word records an empty
    // string, so the list still counts the request.
    requests_.append(requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString());

    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply_.status) + " Test\r\n";
    if (reply_.sendLength) {
        head += "Content-Length: " + QByteArray::number(reply_.body.size()) + "\r\n";
    }
    for (const auto& header : reply_.headers) head += header.first + ": " + header.second + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + reply_.body);
    // Qt sends the bytes still waiting to be written before it closes the connection.
    socket->disconnectFromHost();
}

}  // namespace apptest
