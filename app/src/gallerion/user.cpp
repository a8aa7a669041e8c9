/*
 * Describes a user to the rest of the program through a record that starts with nothing but a
 * name. That name is enough to build the API address, so fetch() can run on a new object. The
 * other getters read from the record and have something to return once it has arrived.
 * dataUpdated() then announces the values through signals.
 */
#include "gallerion/user.h"

#include "gallerion/service_addresses.h"

namespace Gallerion {

namespace {

// Makes the starting record: an object whose one member is the name, under the key that name()
// reads.
Json::Value named(const QString& name) {
    Json::Value data(Json::objectValue);
    data["name"] = name.toStdString();
    return data;
}

}  // namespace

User::User(const QString& name, QObject* parent) : APIObject(named(name), parent) {}

User* User::me(QObject* parent) { return new User(QStringLiteral("me"), parent); }

void User::fetch(QNetworkAccessManager& manager, const AccessToken& token) {
    // The address comes from the name the record holds now: for me() it ends in "users/me".
    request(url(), manager, token, QStringLiteral("User ") + name());
}

int User::id() const { return intProperty("id"); }
QString User::name() const { return stringProperty("name"); }
QString User::fullName() const { return stringProperty("full_name"); }
QString User::url() const { return apiBaseUrl() + QStringLiteral("users/") + name(); }
QString User::publicUrl() const { return stringProperty("public_url"); }
QString User::thumbnailUrl() const { return stringProperty("thumbnail"); }
QString User::bio() const { return stringProperty("bio"); }
QString User::location() const { return stringProperty("location"); }
QDateTime User::registered() const { return dateTimeProperty("registered"); }
QDateTime User::lastActive() const { return dateTimeProperty("last_active"); }
// This address and the next two are built from url(), not read from the record, so they need only
// the name.
QString User::thingsUrl() const { return url() + QStringLiteral("/things_url"); }
QString User::copiesUrl() const { return url() + QStringLiteral("/copies_url"); }
QString User::likesUrl() const { return url() + QStringLiteral("/likes_url"); }
QString User::defaultLicense() const { return stringProperty("default_license"); }
QString User::email() const { return stringProperty("email"); }

// Each getter runs before its signal is emitted. A record without "bio", for example, still
// announces the six values from the id to the thumbnail, and nothing after them.
void User::dataUpdated() {
    emit idLoaded(id());
    emit nameLoaded(name());
    emit fullNameLoaded(fullName());
    emit urlLoaded(url());
    emit publicUrlLoaded(publicUrl());
    emit thumbnailUrlLoaded(thumbnailUrl());
    emit bioLoaded(bio());
    emit locationLoaded(location());
    emit registeredLoaded(registered());
    emit lastActiveLoaded(lastActive());
    emit thingsUrlLoaded(thingsUrl());
    emit copiesUrlLoaded(copiesUrl());
    emit likesUrlLoaded(likesUrl());
    emit defaultLicenseLoaded(defaultLicense());
    emit emailLoaded(email());
}

}  // namespace Gallerion
