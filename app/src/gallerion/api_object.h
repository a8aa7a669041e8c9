#pragma once

#include "gallerion/access_token.h"

#include <json/value.h>

#include <QDateTime>
#include <QNetworkReply>
#include <QObject>
#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace Gallerion {

// One record of the sharing service's REST API (a JSON object): fetched
// with the user's token, kept as received and read through typed getters,
// which throw DataNotAvailableError for a member the record lacks.
class APIObject : public QObject {
    Q_OBJECT
public:
    explicit APIObject(QObject* parent);
    ~APIObject() override;

    // Requests the record; loaded() or error() follows.
    virtual void fetch(QNetworkAccessManager& manager, const AccessToken& token) = 0;
    // The same with the manager as the application hands it out.
    void fetch(QNetworkAccessManager* manager, const AccessToken& token) { fetch(*manager, token); }

signals:
    // New data arrived and dataUpdated() ran through.
    void loaded();
    // The fetch failed, its answer was not JSON or the record lacked what
    // dataUpdated() reads.
    void error();

protected:
    // Starts with the given data instead of an empty object.
    APIObject(const Json::Value& initial, QObject* parent);

    // Called after new data arrived; nothing here.
    virtual void dataUpdated();

    // Fetches the address with the token; the answer replaces the data.
    // `tag` names the request in the log.
    void request(const QString& url, QNetworkAccessManager& manager, const AccessToken& token,
                 const QString& tag);

    const Json::Value& data() const;
    bool hasProperty(const char* key) const;
    QString stringProperty(const char* key) const;
    int intProperty(const char* key) const;
    QDateTime dateTimeProperty(const char* key) const;

private slots:
    void update(const Json::Value& data);
    void handleError(QNetworkReply::NetworkError code);
    void handleParseError();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Gallerion
