/*
 * Keeps the metadata to send apart from the record received: the constructor fills the first,
 * while the addresses and fetch() depend on the "id" in the second.
 */
#include "gallerion/zaziv.h"

#include "gallerion/category.h"
#include "gallerion/data_not_available_error.h"
#include "gallerion/license.h"
#include "gallerion/service_addresses.h"

#include <stdexcept>

namespace Gallerion {

Zaziv::Zaziv(const QString& name, const License& license, const Category& category,
             const QString& description, const QStringList& tags, QObject* parent)
    : APIObject(parent), pending(Json::objectValue) {
    // The licence and category are only read during construction; no reference to them is kept.
    pending["name"] = name.toStdString();
    pending["license"] = license.code();
    pending["category"] = category.name();
    pending["description"] = description.toStdString();
    // Created as an array so that an empty tag list is sent as [] and not as null.
    Json::Value tagArray(Json::arrayValue);
    for (const QString& tag : tags) tagArray.append(tag.toStdString());
    pending["tags"] = tagArray;
}

Zaziv::~Zaziv() = default;

Json::Value Zaziv::pendingData() const { return pending; }

QString Zaziv::url() const {
    if (!hasProperty("id")) {
        throw DataNotAvailableError("Could not retrieve integer property 'id'");
    }
    // Read and printed as a 64-bit number, so large identifiers are not cut off. An id of 42 gives
    // the API base followed by "things/42".
    return apiBaseUrl() + QStringLiteral("things/") +
           QString::number(static_cast<qulonglong>(data()["id"].asLargestUInt()));
}

QString Zaziv::tagsUrl() const { return url() + QStringLiteral("/tags"); }

void Zaziv::fetch(QNetworkAccessManager& manager, const AccessToken& token) {
    // Tested before either request, so a thing without an id starts neither of them.
    if (!hasProperty("id")) {
        throw std::logic_error("Cannot get data for thing that has not been uploaded");
    }
    request(url(), manager, token, QStringLiteral("zazivInfoId"));
    request(tagsUrl(), manager, token, QStringLiteral("zazivTagsId"));
}

}  // namespace Gallerion
