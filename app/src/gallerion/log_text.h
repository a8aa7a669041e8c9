#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QUrl>

#include <string>

namespace Gallerion {

// Texts from the network as the sharing-service client logs them: nothing
// that signs a user in, and no more of a body than helps to read the log.

// The first 1024 bytes of the body, followed by " ..." when there was more.
std::string cappedForLog(const QByteArray& body);

// The address in display form without its query and user part, which can
// hold the client's identity or a code.
std::string urlForLog(const QUrl& url);

// The reply's raw headers, one "    name=value\n" line each in the reply's
// order; the values of Set-Cookie, Cookie and Authorization read "<redacted>".
std::string headersForLog(const QNetworkReply& reply);

}  // namespace Gallerion
