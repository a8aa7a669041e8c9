#pragma once

#include "gallerion/access_token.h"
#include "gallerion/zaziv_id.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

// Makes a thing on the sharing service public. Ends in finished() or
// failed() (at once, before send returns, for an identifier of 0); an object
// runs one request at a time.
class PublishZaziv : public QObject {
    Q_OBJECT
public:
    explicit PublishZaziv(QNetworkAccessManager& manager);
    ~PublishZaziv() override;

    void send(const ZazivID& id, const AccessToken& token);

signals:
    void finished();
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
