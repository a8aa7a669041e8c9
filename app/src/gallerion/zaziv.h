#pragma once

#include "gallerion/api_object.h"

#include <json/value.h>

#include <QString>
#include <QStringList>

namespace Gallerion {

class Category;
class License;

// A thing on the sharing service: the record received from the service and
// the metadata the program sends when it creates or updates the thing.
class Zaziv : public APIObject {
    Q_OBJECT
public:
    Zaziv(const QString& name, const License& license, const Category& category,
          const QString& description, const QStringList& tags, QObject* parent);
    ~Zaziv() override;

    // The metadata to send: "name", "license" (the licence's code),
    // "category" (the category's name), "description" and "tags" (an array
    // of strings, in the given order).
    Json::Value pendingData() const;

    // The thing's API address, from the received "id"; its tags address.
    QString url() const;
    QString tagsUrl() const;

    // Fetches the thing and its tags; throws std::logic_error before the
    // thing was uploaded (no "id" received).
    using APIObject::fetch;
    void fetch(QNetworkAccessManager& manager, const AccessToken& token) override;

private:
    Json::Value pending;
};

}  // namespace Gallerion
