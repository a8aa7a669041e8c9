#pragma once

#include "gallerion/access_token.h"
#include "gallerion/zaziv_id.h"

#include <QObject>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

class Zaziv;

// Creates a thing on the sharing service from a Zaziv's pending data and
// reports the identifier the service gave it. Ends in finished(id) or
// failed(); an object runs one request at a time.
class CreateZaziv : public QObject {
    Q_OBJECT
public:
    explicit CreateZaziv(QNetworkAccessManager& manager);
    ~CreateZaziv() override;

    void send(const Zaziv& thing, const AccessToken& token);

signals:
    void finished(Gallerion::ZazivID id);
    void failed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
