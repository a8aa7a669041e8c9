/*
 * Sends a DELETE request for one thing, named by its identifier in the address, and reports the
 * reply through finished().
 */
#include "gallerion/delete_zaziv.h"

#include "gallerion/log_text.h"
#include "gallerion/service_addresses.h"
#include "gallerion/zaziv_operation.h"

#include <QUrl>

#include <chrono>

namespace Gallerion {

class DeleteZaziv::Private : public ZazivOperationPrivate<DeleteZaziv> {
public:
    Private(DeleteZaziv* q, QNetworkAccessManager& manager)
        : ZazivOperationPrivate(q, manager, "Failed to delete Zaziv") {}

protected:
    void handleReply(QNetworkReply& reply) override {
        // The body has no influence on the result; it is read for the log alone and capped there.
        BRINDLEX_LOG_INFO << "Remote Zaziv deleted: " << cappedForLog(reply.readAll()) << std::endl;
        emit q->finished();
    }
};

DeleteZaziv::DeleteZaziv(QNetworkAccessManager& manager)
    : d(std::make_unique<Private>(this, manager)) {}

DeleteZaziv::~DeleteZaziv() = default;

void DeleteZaziv::send(const ZazivID& id, const AccessToken& token) {
    // Refused before a request is built. The signal is emitted inside this call, so receivers have
    // to be connected before send().
    if (!id.isValid()) {
        BRINDLEX_LOG_ERROR << "Invalid Zaziv ID" << std::endl;
        emit failed();
        return;
    }
    BRINDLEX_LOG_INFO << "Deleting remote Zaziv, id=" << id.get() << std::endl;
    // The identifier 42 gives "things/42"; the request body stays empty because the address
    // already says what to delete.
    d->request.sendCustomRequest(
        token.authorizedRequest(QUrl(apiBaseUrl() + QStringLiteral("things/%1").arg(id.get()))),
        QByteArrayLiteral("DELETE"), QByteArray(), std::chrono::milliseconds(0));
}

}  // namespace Gallerion
