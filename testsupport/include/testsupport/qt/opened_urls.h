#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace testsupport::qt {

// Takes the addresses the program opens with the desktop
// (QDesktopServices::openUrl) for the given schemes while it lives, instead
// of handing them to a browser, and keeps them in order.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    explicit OpenedUrls(const QStringList& schemes = {QStringLiteral("https"),
                                                      QStringLiteral("http")});
    ~OpenedUrls() override;

    const QList<QUrl>& urls() const { return urls_; }

public slots:
    void open(const QUrl& url);

private:
    QStringList schemes_;
    QList<QUrl> urls_;
};

}  // namespace testsupport::qt
