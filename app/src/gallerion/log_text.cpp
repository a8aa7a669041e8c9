/*
 * Prepares reply bodies, addresses and headers for the log by shortening them or leaving out
 * confidential parts.
 */
#include "gallerion/log_text.h"

namespace Gallerion {

namespace {

constexpr int kLoggedBodyBytes = 1024;

bool isSecretHeader(const QByteArray& name) {
    // HTTP header names ignore case, so "Set-Cookie" and "set-cookie" must both match.
    const QByteArray lower = name.toLower();
    return lower == "set-cookie" || lower == "cookie" || lower == "authorization";
}

}  // namespace

std::string cappedForLog(const QByteArray& body) {
    // A body of 1024 bytes is logged whole; one of 1025 loses its last byte and gains " ...".
    if (body.size() <= kLoggedBodyBytes) return body.toStdString();
    return body.left(kLoggedBodyBytes).toStdString() + " ...";
}

std::string urlForLog(const QUrl& url) {
    // The query is removed because a sign-in redirect carries the access code there:
    // "/done?code=ab12" is logged as "/done".
    return url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString();
}

std::string headersForLog(const QNetworkReply& reply) {
    std::string lines;
    for (const QNetworkReply::RawHeaderPair& header : reply.rawHeaderPairs()) {
        lines += "    " + header.first.toStdString() + "=" +
                 (isSecretHeader(header.first) ? std::string("<redacted>")
                                               : header.second.toStdString()) +
                 "\n";
    }
    return lines;
}

}  // namespace Gallerion
