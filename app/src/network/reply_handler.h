#pragma once

#include <json/value.h>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

// Turns the end of one network request into signals: an error, a redirect
// (reported, never followed) or a body, which is also read as JSON. Logs the
// outcome under its name, emits the signals directly, in the order they are
// declared, and then deletes the reply and itself on the event loop, so the
// receivers may use both while their slots run. Lives on the reply's thread.
class ReplyHandler : public QObject {
    Q_OBJECT
public:
    // Takes care of the reply from now on; `name` names it in the log and is
    // passed with every signal.
    ReplyHandler(QNetworkReply* reply, const QString& name, QObject* parent);
    ~ReplyHandler() override;

signals:
    void redirect(QUrl target, QString id);
    void data(QByteArray body, QString id);
    void headers(QList<QByteArray> names, QString id);
    void setCookie(QByteArray cookie, QString id);
    void noCookie(QString id);
    void parsedData(const Json::Value& document, QString id);
    void error(QNetworkReply::NetworkError code, QString id);
    void errorData(QByteArray body, QString id);
    void parseError(QString id);
    void unparsedData(QByteArray data);

public slots:
    void replyFinished();

private:
    QNetworkReply* reply;
    QString name;
};
