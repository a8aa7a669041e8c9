#include "brindlex-ui/core/copyable_label.h"

#include "util/ui_log.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QUrl>

namespace brindlex {

CopyableLabel::CopyableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setToolTip(QCoreApplication::translate("QObject", "Click to copy message to clipboard"));
    // Links are opened here, after a look at the address, not by the label.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, &CopyableLabel::openLink);
}

bool CopyableLabel::isOpenableLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool CopyableLabel::openLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!isOpenableLink(url)) {
        BRINDLEX_UI_LOG(LogError, "Refused to open link " + link);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void CopyableLabel::mousePressEvent(QMouseEvent* event) {
    QGuiApplication::clipboard()->setText(text(), QClipboard::Clipboard);
    // The label still sees the press, so that a click on a link opens it.
    QLabel::mousePressEvent(event);
}

}  // namespace brindlex
