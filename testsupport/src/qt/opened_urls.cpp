/*
 * Receives the URLs that Qt would hand to the desktop for the given schemes and keeps them in
 * order, until destruction releases the schemes.
 */
#include <testsupport/qt/opened_urls.h>

#include <QDesktopServices>

namespace testsupport::qt {

OpenedUrls::OpenedUrls(const QStringList& schemes) : schemes_(schemes) {
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
}

OpenedUrls::~OpenedUrls() {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

void OpenedUrls::open(const QUrl& url) { urls_.append(url); }

}  // namespace testsupport::qt
