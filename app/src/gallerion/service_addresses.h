#pragma once

#include <QByteArray>
#include <QString>

namespace Gallerion {

// Where the sharing service is and who the program is to it. Each value
// comes from the first of: an environment variable, the program's settings
// (group "Gallerion"), the value compiled in. The client secret is read from
// the file that the variable GALLERION_CLIENT_SECRET_FILE or the setting
// "Gallerion/clientSecretFile" names. None of these is ever logged.

// The root of the REST API, ending with "/" (GALLERION_API_URL,
// "Gallerion/apiBaseUrl").
QString apiBaseUrl();
// The root of the web site, without a trailing "/" (GALLERION_SITE_URL,
// "Gallerion/siteUrl").
QString siteUrl();
// The program's OAuth client identifier (GALLERION_CLIENT_ID,
// "Gallerion/clientId"); empty when none is configured.
QString clientId();
// The program's OAuth client secret; empty when none is configured or its
// file cannot be read.
QByteArray clientSecret();

}  // namespace Gallerion
