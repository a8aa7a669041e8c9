/*
 * Sends a Zaziv's pending data as a PATCH to the thing's address under the API root. send builds
 * the JSON body and passes it to the inherited request object; handleReply emits finished()
 * without reading the answer's body.
 */
#include "gallerion/update_zaziv.h"

#include "gallerion/service_addresses.h"
#include "gallerion/styled_json.h"
#include "gallerion/zaziv.h"
#include "gallerion/zaziv_operation.h"

#include <chrono>

namespace Gallerion {

class UpdateZaziv::Private : public ZazivOperationPrivate<UpdateZaziv> {
public:
    Private(UpdateZaziv* q, QNetworkAccessManager& manager)
        : ZazivOperationPrivate(q, manager, "Failed to update remote Zaziv") {}

protected:
    void handleReply(QNetworkReply&) override {
        BRINDLEX_LOG_INFO << "Remote Zaziv updated" << std::endl;
        emit q->finished();
    }
};

UpdateZaziv::UpdateZaziv(QNetworkAccessManager& manager)
    : d(std::make_unique<Private>(this, manager)) {}

UpdateZaziv::~UpdateZaziv() = default;

void UpdateZaziv::send(const ZazivID& id, const Zaziv& thing, const AccessToken& token) {
    const unsigned number = id.get();
    // Taken once, so the log entry and the body sent show the same data.
    const Json::Value data = thing.pendingData();
    BRINDLEX_LOG_INFO << "Updating remote Zaziv, id=" << number << ": " << styledJson(data)
                      << std::endl;
    // PATCH goes out as a custom request because QNetworkAccessManager has no method of its own
    // for it. Identifier 7 gives "things/7/", and 0 sets no time limit.
    d->request.sendCustomRequest(
        jsonRequest(apiBaseUrl() + QStringLiteral("things/%1/").arg(number), token),
        QByteArrayLiteral("PATCH"), jsonBody(data), std::chrono::milliseconds(0));
}

}  // namespace Gallerion
