#pragma once

#include <QSettings>
#include <QStringList>

namespace network {

// The PEM files of further certificate authorities the user trusts for the
// program's secure connections: the colon-separated paths in the environment
// variable SUITE_CA_CERTIFICATES when it is set, else the list under the
// setting "Network/certificateAuthorities". Empty when neither names any.
QStringList configuredCertificateAuthorities(const QSettings& settings);

// Adds the certificates in the PEM files to the authorities that every later
// TLS connection of the program trusts, beside the system's. Checks stay on:
// a certificate is accepted only when one of these or a system authority
// signed it for the host. A file that cannot be read or holds no
// certificate is logged and skipped; returns whether all were added.
bool trustCertificateAuthorities(const QStringList& pemFiles);

}  // namespace network
