#pragma once

#include <firmware/firmware_package.h>

#include <QObject>
#include <QString>

#include <list>
#include <memory>

class QNetworkAccessManager;

namespace Vantrell {

// The firmware catalogue: downloads the list file "<base>/list.json" and
// keeps the remote packages it names, each at "<base>/<path>". One download
// at a time; each ends in exactly one of updateFinished and updateFailed.
class FirmwareList : public QObject {
    Q_OBJECT
public:
    explicit FirmwareList(QObject* parent = nullptr);
    // Drops a pending download without a signal.
    ~FirmwareList() override;

    // Starts downloading the list from the catalogue at `baseUrl`. While a
    // download is pending a new one is refused (logged, no signal).
    void update(QNetworkAccessManager& manager, const QString& baseUrl);
    // The packages of the last successful update, in list order.
    std::list<FirmwarePackage> packages() const;

signals:
    // The list was read; packages() holds it.
    void updateFinished();
    // The list could not be had; packages() still holds the previous one.
    void updateFailed();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Vantrell
