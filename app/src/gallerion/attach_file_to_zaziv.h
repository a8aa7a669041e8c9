#pragma once

#include "gallerion/access_token.h"
#include "gallerion/zaziv_id.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

// Attaches a file to a thing on the sharing service in three steps: the
// upload intent to the service, the upload of the bytes as a form to the
// storage address the service names (without the access token), and the
// confirmation at the address the storage redirects to, which gets the token
// only when it is on the service's API address. Ends in finished() or
// failed(); a caller runs one attachment at a time on an object.
class AttachFileToZaziv : public QObject {
    Q_OBJECT
public:
    explicit AttachFileToZaziv(QNetworkAccessManager& manager);
    ~AttachFileToZaziv() override;

    // Attaches the bytes under the file name (each " " made "_").
    void send(const ZazivID& id, const QByteArray& fileData, const QString& fileName,
              const AccessToken& token);
    void send(const ZazivID& id, const char* fileData, const QString& fileName,
              const AccessToken& token) {
        send(id, QByteArray(fileData), fileName, token);
    }
    // Attaches the file at the path, read while it is uploaded (never held
    // in memory whole), under the file name (each " " made "_").
    void send(const ZazivID& id, const QString& filePath, const QString& fileName,
              const AccessToken& token);

signals:
    void finished();
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
