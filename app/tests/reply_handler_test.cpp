// The network reply handler: which signals one finished request gives, in
// which order, and that it cleans up after itself.
#include "network/reply_handler.h"
#include "loopback_web_server.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/refusing_port.h>

#include <QNetworkAccessManager>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using apptest::LoopbackWebServer;
using testsupport::qt::waitUntil;

// Every signal of one handler, in the order they came, with what they
// carried.
struct Recorded {
    QStringList signalNames;
    QByteArray body;
    QByteArray unparsed;
    QByteArray errorBody;
    QByteArray cookie;
    QUrl target;
    Json::Value document;
    // Stays at NoError unless the error signal comes, since the slot of that signal is the one
    // place that writes it.
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    // One entry for each signal that carries an id. unparsedData has none, so the HTML case ends
    // with four signalNames and three ids: don't pair the two lists by index.
    QStringList ids;
};

// Tests put a reply into the loopback server, or aim at a port that refuses, then call fetch and
// compare the whole list of signal names. An extra, absent or misplaced signal therefore fails the
// comparison.
class ReplyHandlerTest : public ::testing::Test {
protected:
    // Sends a GET for the URL and records its handler's signals until the
    // handler is gone.
    Recorded fetch(const QUrl& url) {
        Recorded r;
        QNetworkReply* reply = manager.get(QNetworkRequest(url));
        // A QPointer turns null when its object is destroyed. That is how the wait below sees both
        // objects go; nothing in this method deletes them, so the handler has to see to it.
        QPointer<QNetworkReply> replyAlive(reply);
        QPointer<ReplyHandler> handler(new ReplyHandler(reply, QStringLiteral("probe"), nullptr));
        // The slots write through references to r and note, which live as long as this call.
        // Waiting for the handler's deletion ends the connections before those locals go.
        auto note = [&r](const char* name, const QString& id) {
            r.signalNames << name;
            r.ids << id;
        };
        QObject::connect(handler, &ReplyHandler::redirect, [&](QUrl t, QString id) {
            note("redirect", id);
            r.target = t;
        });
        QObject::connect(handler, &ReplyHandler::data, [&](QByteArray b, QString id) {
            note("data", id);
            r.body = b;
        });
        QObject::connect(handler, &ReplyHandler::headers,
                         [&](QList<QByteArray>, QString id) { note("headers", id); });
        QObject::connect(handler, &ReplyHandler::setCookie, [&](QByteArray c, QString id) {
            note("setCookie", id);
            r.cookie = c;
        });
        QObject::connect(handler, &ReplyHandler::noCookie,
                         [&](QString id) { note("noCookie", id); });
        QObject::connect(handler, &ReplyHandler::parsedData, [&](const Json::Value& d, QString id) {
            note("parsedData", id);
            r.document = d;
        });
        QObject::connect(handler, &ReplyHandler::error,
                         [&](QNetworkReply::NetworkError code, QString id) {
                             note("error", id);
                             r.code = code;
                         });
        QObject::connect(handler, &ReplyHandler::errorData, [&](QByteArray b, QString id) {
            note("errorData", id);
            r.errorBody = b;
        });
        QObject::connect(handler, &ReplyHandler::parseError,
                         [&](QString id) { note("parseError", id); });
        // This signal has no id to hand to note, so the name is added directly.
        QObject::connect(handler, &ReplyHandler::unparsedData, [&](QByteArray d) {
            r.signalNames << "unparsedData";
            r.unparsed = d;
        });
        // Waiting for the deletion rather than for some last signal means a late or repeated
        // signal is still recorded: a deleted handler can send nothing more.
        EXPECT_TRUE(waitUntil([&] { return handler.isNull() && replyAlive.isNull(); }))
            << "the handler and its reply are not deleted";
        return r;
    }

    QNetworkAccessManager manager;
    LoopbackWebServer server{LoopbackWebServer::Scheme::Http};
};

TEST_F(ReplyHandlerTest, BodiesAreReportedAndReadAsJson) {
    struct Case {
        const char* name;
        QByteArray body;
        QStringList signalNames;
        const char* document;  // null: not JSON
    };
    // The zero byte case gives its length, 3 + 1 + 7 = 11, because a QByteArray made from a plain
    // C string would end at the zero. Its body must arrive whole, while the document is just what
    // stands before the zero.
    const std::vector<Case> cases = {
        {"empty array", "[]", {"headers", "data", "parsedData"}, "[]"},
        {"object with a comment",
         "{\"a\": 1 /* one */}",
         {"headers", "data", "parsedData"},
         "{\"a\": 1}"},
        {"text after a zero byte",
         QByteArray("[1]\0garbage", 11),
         {"headers", "data", "parsedData"},
         "[1]"},
        {"HTML",
         "<html><body>hi</body></html>",
         {"headers", "data", "parseError", "unparsedData"},
         nullptr},
        // The reader throws on nesting this deep: reported as any other
        // unreadable body, and the reply and handler still go.
        {"nested deeper than the reader goes",
         "{\"a\": " + QByteArray::fromStdString(testsupport::deeplyNested(1000)) + "}",
         {"headers", "data", "parseError", "unparsedData"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply(c.body);
        // A new capture for each case, so that the single "recieved" message and the absence of
        // "not parsable" are judged for this body alone.
        testsupport::LogCapture log;
        const Recorded r = fetch(server.url("/doc"));
        EXPECT_EQ(r.signalNames, c.signalNames);
        EXPECT_EQ(r.body, c.body);
        for (const QString& id : r.ids) EXPECT_EQ(id, "probe");
        EXPECT_EQ(log.messagesContaining("ReplyHandler 'probe' recieved: ").size(), 1u);
        // The documents are compared as JSON values, not as text, so the case with a comment can
        // match the shorter text without it.
        if (c.document) {
            EXPECT_JSON_EQ(r.document, testsupport::parseJson(c.document));
            EXPECT_FALSE(log.contains("not parsable"));
        } else {
            EXPECT_EQ(r.unparsed, c.body);
            EXPECT_TRUE(log.contains("ReplyHandler 'probe' : data not parsable as JSON"))
                << log.text();
        }
    }
}

TEST_F(ReplyHandlerTest, RedirectsAreReportedWithTheirCookieAndNotFollowed) {
    struct Case {
        bool cookie;
        QStringList signalNames;
    };
    for (const Case& c :
         {Case{true, {"redirect", "setCookie"}}, Case{false, {"redirect", "noCookie"}}}) {
        SCOPED_TRACE(c.cookie);
        LoopbackWebServer::Reply reply;
        reply.status = 302;
        // Valid JSON on purpose: if the handler read a redirect's body like any other, data and
        // parsedData would show up in the names.
        reply.body = "[]";
        reply.headers = {{"Location", server.url("/elsewhere").toString().toLatin1()}};
        if (c.cookie)
            reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc")));
        server.setReply(reply);
        const Recorded r = fetch(server.url("/moved"));
        EXPECT_EQ(r.signalNames, c.signalNames);
        EXPECT_EQ(r.target, server.url("/elsewhere"));
        if (c.cookie) EXPECT_EQ(r.cookie, "session=abc");
        // The target is on the same server, so a redirect that was followed would leave
        // "/elsewhere" as the last request.
        EXPECT_EQ(server.requests().last(), "/moved");
    }
}

TEST_F(ReplyHandlerTest, FailuresAreReportedWithTheirCodeAndBody) {
    LoopbackWebServer::Reply missing;
    missing.status = 404;
    missing.body = "missing";
    server.setReply(missing);
    testsupport::LogCapture log;
    Recorded r = fetch(server.url("/nothing"));
    EXPECT_EQ(r.signalNames, QStringList({"error", "errorData"}));
    EXPECT_EQ(r.code, QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(r.errorBody, "missing");
    // 203 is the number of Qt's ContentNotFoundError, not the HTTP status, which is 404 here.
    EXPECT_TRUE(log.contains("ReplyHandler 'probe' recieved error: 203")) << log.text();
    EXPECT_TRUE(log.contains("ReplyHandler 'probe' error data: missing"));

    testsupport::RefusingPort nobody;
    r = fetch(QUrl("http://127.0.0.1:" + QString::number(nobody.port()) + "/"));
    // errorData follows error even when no response came at all; its body is then empty. A
    // listener can count on the pair.
    EXPECT_EQ(r.signalNames, QStringList({"error", "errorData"}));
    EXPECT_EQ(r.code, QNetworkReply::ConnectionRefusedError);
    EXPECT_TRUE(r.errorBody.isEmpty());
}

}  // namespace
