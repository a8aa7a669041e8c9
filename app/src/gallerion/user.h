#pragma once

#include "gallerion/api_object.h"

#include <QDateTime>
#include <QString>

namespace Gallerion {

// A user of the sharing service; "me" stands for the owner of the token.
// When a record arrives, each property is announced by its signal, in the
// order of the getters below; a property the record lacks stops the
// announcements there and ends in error() instead of loaded().
class User : public APIObject {
    Q_OBJECT
public:
    User(const QString& name, QObject* parent);

    // The user the access token belongs to.
    static User* me(QObject* parent);

    using APIObject::fetch;
    void fetch(QNetworkAccessManager& manager, const AccessToken& token) override;

    int id() const;
    QString name() const;
    QString fullName() const;
    // The user's API address: the API base + "users/" + name().
    QString url() const;
    QString publicUrl() const;
    QString thumbnailUrl() const;
    QString bio() const;
    QString location() const;
    QDateTime registered() const;
    QDateTime lastActive() const;
    QString thingsUrl() const;
    QString copiesUrl() const;
    QString likesUrl() const;
    QString defaultLicense() const;
    QString email() const;

signals:
    void idLoaded(int id);
    void nameLoaded(const QString& name);
    void fullNameLoaded(const QString& fullName);
    void urlLoaded(const QString& url);
    void publicUrlLoaded(const QString& publicUrl);
    void thumbnailUrlLoaded(const QString& thumbnailUrl);
    void bioLoaded(const QString& bio);
    void locationLoaded(const QString& location);
    void registeredLoaded(const QDateTime& registered);
    void lastActiveLoaded(const QDateTime& lastActive);
    void thingsUrlLoaded(const QString& thingsUrl);
    void copiesUrlLoaded(const QString& copiesUrl);
    void likesUrlLoaded(const QString& likesUrl);
    void defaultLicenseLoaded(const QString& defaultLicense);
    void emailLoaded(const QString& email);

protected:
    void dataUpdated() override;
};

}  // namespace Gallerion
