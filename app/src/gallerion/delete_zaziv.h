#pragma once

#include "gallerion/access_token.h"
#include "gallerion/zaziv_id.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

// Deletes a thing on the sharing service. Ends in finished() or failed() (at
// once, before send returns, for an identifier of 0); an object runs one
// request at a time.
class DeleteZaziv : public QObject {
    Q_OBJECT
public:
    explicit DeleteZaziv(QNetworkAccessManager& manager);
    ~DeleteZaziv() override;

    // DELETE of the API base + "things/<id>".
    void send(const ZazivID& id, const AccessToken& token);

signals:
    void finished();
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
