#pragma once

#include "gallerion/access_token.h"
#include "gallerion/zaziv_id.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

class Zaziv;

// Replaces the metadata of a thing on the sharing service by a Zaziv's
// pending data. Ends in finished() or failed(); an object runs one request at
// a time.
class UpdateZaziv : public QObject {
    Q_OBJECT
public:
    explicit UpdateZaziv(QNetworkAccessManager& manager);
    ~UpdateZaziv() override;

    // Throws Vantrell::IDError "Invalid ID" for an identifier of 0, before
    // anything is sent.
    void send(const ZazivID& id, const Zaziv& thing, const AccessToken& token);

signals:
    void finished();
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
