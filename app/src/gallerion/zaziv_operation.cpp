/*
 * Helpers that build the JSON requests of the thing operations and read the identifier out of
 * their replies.
 */
#include "gallerion/zaziv_operation.h"

#include "gallerion/styled_json.h"
#include "gallerion/zaziv_id.h"
#include "network/json_access.h"

#include <QUrl>

namespace Gallerion {

QNetworkRequest jsonRequest(const QString& url, const AccessToken& token) {
    QNetworkRequest request = token.authorizedRequest(QUrl(url));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    return request;
}

QByteArray jsonBody(const Json::Value& value) {
    return QByteArray::fromStdString(styledJson(value));
}

unsigned replyZazivId(QNetworkReply& reply) {
    // readAll() consumes the reply's data, so this can be called once per reply.
    const Json::Value body = Json::parse(reply.readAll().toStdString());
    // Passing the number through ZazivID is what rejects an id of 0.
    return ZazivID(Json::objectMemberAs<unsigned>(body, "id")).get();
}

}  // namespace Gallerion
