/*
 * Fetches a JSON record and keeps it for subclasses to read. request passes the reply to a
 * ReplyHandler, whose signals lead to update, handleError or handleParseError, and these finish by
 * emitting loaded or error. The getters throw for a missing member, and update turns such an
 * exception from dataUpdated into error.
 */
#include "gallerion/api_object.h"

#include "gallerion/data_not_available_error.h"
#include "network/reply_handler.h"

#include <brindlex/log.h>

#include <QNetworkAccessManager>

#include <string>

namespace Gallerion {

class APIObject::Private {
public:
    explicit Private(const Json::Value& data) : data(data) {}

    Json::Value data;
};

APIObject::APIObject(QObject* parent) : APIObject(Json::Value(Json::objectValue), parent) {}

APIObject::APIObject(const Json::Value& initial, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(initial)) {}

// Defined here because the unique_ptr needs the complete Private to delete it.
APIObject::~APIObject() = default;

void APIObject::dataUpdated() {}

void APIObject::request(const QString& url, QNetworkAccessManager& manager,
                        const AccessToken& token, const QString& tag) {
    QNetworkReply* reply = manager.get(token.authorizedRequest(QUrl(url)));
    auto handler = new ReplyHandler(reply, tag, this);
    connect(handler, &ReplyHandler::parsedData, this, &APIObject::update);
    connect(handler, &ReplyHandler::error, this, &APIObject::handleError);
    connect(handler, &ReplyHandler::parseError, this, &APIObject::handleParseError);
}

const Json::Value& APIObject::data() const { return d->data; }

bool APIObject::hasProperty(const char* key) const {
    // JsonCpp rejects isMember on values such as arrays or text, so the type is tested first. A
    // member holding null still counts as present.
    return d->data.isObject() && d->data.isMember(key);
}

QString APIObject::stringProperty(const char* key) const {
    if (!hasProperty(key)) {
        throw DataNotAvailableError(std::string("Could not retreive string property '") + key +
                                    "'");
    }
    // A null member reads as empty text.
    return QString::fromStdString(d->data[key].asString());
}

int APIObject::intProperty(const char* key) const {
    if (!hasProperty(key)) {
        throw DataNotAvailableError(std::string("Could not retrieve integer property '") + key +
                                    "'");
    }
    // A null member reads as 0, while text such as "12" is not converted and makes JsonCpp throw.
    return d->data[key].asInt();
}

QDateTime APIObject::dateTimeProperty(const char* key) const {
    if (!hasProperty(key)) {
        throw DataNotAvailableError(std::string("Could not retreive date/time property '") + key +
                                    "'");
    }
    // Text that is not an ISO date gives an invalid QDateTime, not an exception.
    return QDateTime::fromString(QString::fromStdString(d->data[key].asString()), Qt::ISODate);
}

void APIObject::update(const Json::Value& data) {
    // Stored first because overrides of dataUpdated read the new record through the getters; it
    // stays stored even when they throw.
    d->data = data;
    try {
        dataUpdated();
    } catch (const std::exception& e) {
        // The signals of what could be read have gone out; the record is
        // incomplete, so it does not count as loaded.
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        emit error();
        return;
    }
    emit loaded();
}

void APIObject::handleError(QNetworkReply::NetworkError code) {
    BRINDLEX_LOG_ERROR << "received error: " << static_cast<int>(code) << std::endl;
    emit error();
}

void APIObject::handleParseError() {
    BRINDLEX_LOG_ERROR << "unable to parse received gallerion data." << std::endl;
    emit error();
}

}  // namespace Gallerion
