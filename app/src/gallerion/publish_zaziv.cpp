/*
 * Publishes a thing with a single POST to its address under the API root. send checks the
 * identifier and posts through the request object inherited from ZazivOperationPrivate;
 * handleReply takes the identifier from the answer, logs it and emits finished().
 */
#include "gallerion/publish_zaziv.h"

#include "gallerion/service_addresses.h"
#include "gallerion/zaziv_operation.h"

#include <chrono>

namespace Gallerion {

class PublishZaziv::Private : public ZazivOperationPrivate<PublishZaziv> {
public:
    Private(PublishZaziv* q, QNetworkAccessManager& manager)
        : ZazivOperationPrivate(q, manager, "Failed to publish Zaziv") {}

protected:
    void handleReply(QNetworkReply& reply) override {
        const unsigned id = replyZazivId(reply);
        BRINDLEX_LOG_INFO << "Remote Zaziv published, id=" << id << std::endl;
        emit q->finished();
    }
};

PublishZaziv::PublishZaziv(QNetworkAccessManager& manager)
    : d(std::make_unique<Private>(this, manager)) {}

PublishZaziv::~PublishZaziv() = default;

void PublishZaziv::send(const ZazivID& id, const AccessToken& token) {
    if (!id.isValid()) {
        BRINDLEX_LOG_ERROR << "Invalid Zaziv ID" << std::endl;
        emit failed();
        return;
    }
    BRINDLEX_LOG_INFO << "Publishing Zaziv: " << id.get() << std::endl;
    // Identifier 7 gives "things/7/publish" after the API root. The body is empty because the
    // address says it all, and 0 sets no time limit.
    d->request.post(
        jsonRequest(apiBaseUrl() + QStringLiteral("things/%1/publish").arg(id.get()), token),
        QByteArray(), std::chrono::milliseconds(0));
}

}  // namespace Gallerion
