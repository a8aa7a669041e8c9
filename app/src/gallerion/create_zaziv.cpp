/*
 * Posts a thing's pending data as JSON to the service's "things/" address and turns the identifier
 * in the reply into finished(id).
 */
#include "gallerion/create_zaziv.h"

#include "gallerion/service_addresses.h"
#include "gallerion/styled_json.h"
#include "gallerion/zaziv.h"
#include "gallerion/zaziv_operation.h"

#include <chrono>

namespace Gallerion {

class CreateZaziv::Private : public ZazivOperationPrivate<CreateZaziv> {
public:
    Private(CreateZaziv* q, QNetworkAccessManager& manager)
        : ZazivOperationPrivate(q, manager, "Failed to create remote Zaziv") {}

protected:
    void handleReply(QNetworkReply& reply) override {
        const unsigned id = replyZazivId(reply);
        // The identifier is read before this entry is written, so success is logged and signalled
        // just when reading it did not throw.
        BRINDLEX_LOG_INFO << "Remote Zaziv created, id=" << id << std::endl;
        emit q->finished(ZazivID(id));
    }
};

CreateZaziv::CreateZaziv(QNetworkAccessManager& manager)
    : d(std::make_unique<Private>(this, manager)) {}

CreateZaziv::~CreateZaziv() = default;

void CreateZaziv::send(const Zaziv& thing, const AccessToken& token) {
    // Taken once and used for both the log entry and the body, so the two agree. The token is
    // passed separately and is not part of the logged data.
    const Json::Value data = thing.pendingData();
    BRINDLEX_LOG_INFO << "Creating remote Zaziv: " << styledJson(data) << std::endl;
    d->request.post(jsonRequest(apiBaseUrl() + QStringLiteral("things/"), token), jsonBody(data),
                    std::chrono::milliseconds(0));
}

}  // namespace Gallerion
