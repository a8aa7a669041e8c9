// The sharing-service client against the web stand-in over HTTPS, with the
// stand-in's own test authority trusted: the request layer (the busy rule,
// custom verbs, multipart bodies, time-outs, redirects, what a failure logs),
// the sign-in and the records, and the certificate checks.
#include "gallerion/authorization_flow.h"
#include "gallerion/network_request.h"
#include "gallerion/user.h"
#include "network/certificate_authorities.h"
#include "served_records.h"

#include <testsupport/json.h>
#include <testsupport/log_capture.h>
#include <testsupport/qt/wait.h>
#include <testsupport/scoped_env.h>
#include <testsupport/temp_dir.h>
#include <testsupport/web_standin.h>

#include <gallerion_standin/scenario.h>

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QUrlQuery>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using gallerion_standin::Role;
using gallerion_standin::Rule;
using gallerion_standin::Scenario;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testsupport::qt::waitUntil;
using namespace std::chrono_literals;

QString qs(const std::string& text) { return QString::fromStdString(text); }

// What one request object reported: each end in order, with what the reply
// carried, read inside the signal as receivers must.
struct Outcome {
    std::vector<std::string> ends;
    // Stays 0 until a reply arrives, so a request that just failed shows no status. A later reply
    // overwrites the status and the body, while the list of ends keeps growing.
    int status = 0;
    QByteArray body;
    QUrl redirect;
    // The message of the exception from redirectTarget. It stays empty when the reply was a
    // redirect, so it tells an empty target from one that could not be read.
    std::string redirectError;

    int count(const std::string& end) const {
        return static_cast<int>(std::count(ends.begin(), ends.end(), end));
    }
};

void watch(Gallerion::NetworkRequest& request, Outcome& outcome) {
    // The outcome is captured by reference and has to be alive whenever the request emits one of
    // the two signals.
    QObject::connect(
        &request, &Gallerion::NetworkRequest::replyReceived, [&outcome](QNetworkReply& reply) {
            outcome.ends.push_back("reply");
            outcome.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            outcome.body = reply.readAll();
            // redirectTarget throws for an ordinary reply. The exception is caught right here
            // because Qt does not support exceptions that leave a slot and pass through its signal
            // code.
            try {
                outcome.redirect = Gallerion::redirectTarget(reply);
            } catch (const std::exception& e) {
                outcome.redirectError = e.what();
            }
        });
    QObject::connect(&request, &Gallerion::NetworkRequest::failed,
                     [&outcome] { outcome.ends.push_back("failed"); });
}

// The stand-in, trusted, with the client pointed at it through the
// environment.
class StandinTest : public ::testing::Test {
protected:
    explicit StandinTest(Scenario scenario = Scenario::defaults()) : standin(std::move(scenario)) {
        EXPECT_TRUE(network::trustCertificateAuthorities({qs(standin.caCertificatePath())}));
        env.set("GALLERION_API_URL", standin->apiBaseUrl());
        env.set("GALLERION_SITE_URL", standin->siteUrl());
        env.set("GALLERION_CLIENT_ID", Scenario::defaultClientId);
        // The file ends in a line break, as a file written by hand would. The sign-in test expects
        // "&code=" right after the secret, so the client has to strip the break when it reads the
        // file.
        env.set("GALLERION_CLIENT_SECRET_FILE",
                files.write("client-secret", std::string(Scenario::defaultClientSecret) + "\n"));
    }

    // The base address ends in a slash, so paths are given without one in front: api("users/me").
    QNetworkRequest api(const std::string& path) {
        return QNetworkRequest(QUrl(qs(standin->apiBaseUrl() + path)));
    }
    // The same path as the server sees it, for scripting answers and searching recorded requests:
    // "users/me" becomes "/api/users/me".
    std::string apiPath(const std::string& path) const { return "/api/" + path; }

    // Members are destroyed in reverse order, so the manager and its connections go first and the
    // server they talk to goes last.
    testsupport::WebStandin standin;
    testsupport::ScopedEnv env;
    testsupport::TempDir files;
    QNetworkAccessManager manager;
};

// ---------------------------------------------------------------------------
// Request layer

using RequestTest = StandinTest;

TEST_F(RequestTest, AnAnsweredRequestEndsInItsReplyAndTheObjectServesAgain) {
    const std::string token = standin->addToken(Scenario::defaultUserName);
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    const Gallerion::AccessToken access(QByteArray::fromStdString(token));
    // The long time-out matters for the second half of the test: its timer must be dropped when
    // the reply arrives, or it could still end a later request of the same object.
    request.get(access.authorizedRequest(api("users/me")), 60s);
    // Busy from the moment get returns, before the event loop has run and anything has been sent.
    EXPECT_TRUE(request.isBusy());
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("reply"));
    EXPECT_EQ(outcome.status, 200);
    EXPECT_THAT(outcome.body.toStdString(), HasSubstr("\"maker\""));
    // A plain 200 carries no target, so redirectTarget must throw instead of returning an empty
    // address.
    EXPECT_EQ(outcome.redirectError, "Not a redirect");
    EXPECT_FALSE(request.isBusy());

    // The same object sends the next request; the first one's time-out
    // never ends it later.
    request.get(access.authorizedRequest(api("users/maker")), 0ms);
    ASSERT_TRUE(waitUntil([&] { return outcome.ends.size() == 2; }));
    EXPECT_THAT(outcome.ends, ElementsAre("reply", "reply"));
}

TEST_F(RequestTest, SendingWhileBusyCancelsTheRunningRequestAndSendsNothing) {
    // The server keeps the answer back under the name "first" until the test releases it, which
    // keeps the request running for as long as needed.
    standin->script(Rule::holdUntilReleased(Role::Api, "GET", apiPath("users/me"), "first"));
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    testsupport::LogCapture log;
    request.get(api("users/me"), 0ms);
    // Waits until the request has really reached the server. Otherwise the second call might meet
    // a request that was not yet on its way.
    ASSERT_TRUE(waitUntil([&] { return standin->heldCount("first") == 1; }));

    request.get(api("users/maker"), 0ms);
    // Checked without waiting: the refusal and the end of the running request are reported before
    // get returns. There is one "failed" for both calls, and the object is free again afterwards.
    EXPECT_THAT(outcome.ends, ElementsAre("failed"));
    EXPECT_FALSE(request.isBusy());
    EXPECT_EQ(log.messagesContaining("Request using this object already in progress").size(), 1u);

    // The held request, let go, reaches nobody; the next one is answered.
    standin->release("first");
    const Gallerion::AccessToken access(
        QByteArray::fromStdString(standin->addToken(Scenario::defaultUserName)));
    request.get(access.authorizedRequest(api("users/me")), 0ms);
    // If the released answer of the cancelled request still came through, it would show up as an
    // additional end, and the exact list below would not match.
    ASSERT_TRUE(waitUntil([&] { return outcome.ends.size() == 2; }));
    EXPECT_THAT(outcome.ends, ElementsAre("failed", "reply"));
    // The server's own record is the proof that the second address was not asked for; the client's
    // signals alone could not show it.
    for (const auto& recorded : standin->requests()) {
        EXPECT_NE(recorded.path, apiPath("users/maker")) << "the refused request was sent";
    }
}

TEST_F(RequestTest, CustomVerbAndMultipartBodiesReachTheServer) {
    standin->script(
        Rule::reply(Role::Api, "PATCH", apiPath("things/7/"), 200, "{}", "application/json"));
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    testsupport::LogCapture log;
    QNetworkRequest patch = api("things/7/");
    patch.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.sendCustomRequest(patch, "PATCH", "{\"name\": \"Boat\"}", 0ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("reply"));
    // Looks at the request as the server received it, which shows that the verb and the body both
    // survived the trip.
    const auto patched = standin->waitForRequest(Role::Api, "PATCH", apiPath("things/7/"));
    EXPECT_EQ(patched.body, "{\"name\": \"Boat\"}");
    EXPECT_THAT(log.messages(), testing::Contains("Sending custom \"PATCH\" request to " +
                                                  standin->apiBaseUrl() + "things/7/"));

    // Qt reads a multipart body while it is being sent, so it has to live until the request has
    // ended. The shared pointer is handed over to the request, which keeps it alive after the test
    // has let go of it.
    auto form = std::make_shared<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart field;
    // Without a file name the part counts as a plain field; the part with one below arrives as a
    // file. The server sorts the two into separate lists, which are checked one by one.
    field.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"key\"");
    field.setBody("uploads/boat.zaziv");
    form->append(field);
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader,
                   "form-data; name=\"file\"; filename=\"boat.zaziv\"");
    file.setBody(QByteArray("PK\x03\x04 archive bytes", 20));
    form->append(file);
    // Goes to the storage address instead of the API and carries no access token: what the upload
    // needs travels in the form.
    request.post(QNetworkRequest(QUrl(qs(standin->storageUrl()))), std::move(form), 0ms);
    ASSERT_TRUE(waitUntil([&] { return outcome.ends.size() == 2; }));
    EXPECT_THAT(outcome.ends, ElementsAre("reply", "reply"));
    const auto uploads = standin->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].fields.at("key"), "uploads/boat.zaziv");
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].content, std::string("PK\x03\x04 archive bytes", 20));
}

TEST_F(RequestTest, ATimeOutEndsAHeldRequestWithoutALogEntryOfItsOwn) {
    // The answer is held back, so the 50ms limit is the only thing that can end this request.
    standin->script(Rule::holdUntilReleased(Role::Api, "GET", apiPath("users/me"), "slow"));
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    testsupport::LogCapture log;
    request.get(api("users/me"), 50ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("failed"));
    EXPECT_FALSE(request.isBusy());
    // A time-out reaches the receiver as "failed" like any other failure, but the request layer
    // writes no "Request failed" entry for it.
    EXPECT_TRUE(log.messagesContaining("Request failed").empty());
    standin->release("slow");
}

TEST_F(RequestTest, ARedirectArrivesAsAReplyWithItsTarget) {
    standin->script(Rule::redirect(Role::Api, "GET", apiPath("moved"),
                                   "https://elsewhere.example.test/upload/done?code=abc", 302));
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    // The redirect must not be followed: the receiver gets the 302 itself and decides what to do
    // with the target. The target's host is an invented one, so following it could not end in this
    // reply.
    request.get(api("moved"), 0ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("reply"));
    EXPECT_EQ(outcome.status, 302);
    EXPECT_EQ(outcome.redirect, QUrl("https://elsewhere.example.test/upload/done?code=abc"));
    EXPECT_EQ(outcome.redirectError, "");
}

// A failed request logs its address, code, body and headers, but no cookie,
// no credentials, no query and no more body than helps.
TEST_F(RequestTest, AFailureLogsTheAnswerWithoutSecretsAndWithACappedBody) {
    // The body is longer than the 1024 characters that are logged. The log shows 1024 times x and
    // then " ...", so the marker TAIL at the end must not appear.
    Rule broken = Rule::reply(Role::Api, "GET", apiPath("broken"), 500,
                              std::string(1500, 'x') + "TAIL", "text/plain");
    // Two headers that carry secrets and one that does not. The names of all three stay in the
    // log, but the values of the first two are replaced, so an entry still tells which headers
    // came.
    broken.headers = {{"Set-Cookie", "sid=cookie-secret-1; Path=/; Secure"},
                      {"Authorization", "Bearer echoed-secret-2"},
                      {"X-Trace", "visible-3"}};
    standin->script(broken);
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    testsupport::LogCapture log;
    // The secret sits in the query. The logged address has to end at "broken", before the question
    // mark.
    request.get(
        QNetworkRequest(QUrl(qs(standin->apiBaseUrl() + "broken?client_id=query-secret-4"))), 0ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("failed"));

    const auto failures = log.messagesContaining("Request failed: ");
    // One failure gives one entry; the text of that entry is read next, so the count is asserted.
    ASSERT_EQ(failures.size(), 1u);
    const std::string& entry = failures[0];
    // Fixes the beginning of the entry to the letter: address, error number, shortened body, then
    // the headers. Qt reports a status of 500 as InternalServerError.
    EXPECT_THAT(
        entry, StartsWith("Request failed: " + standin->apiBaseUrl() + "broken\n  QNetworkError: " +
                          std::to_string(QNetworkReply::InternalServerError) +
                          "\n  Response: " + std::string(1024, 'x') + " ...\n  Raw headers:\n"));
    EXPECT_THAT(entry, HasSubstr("    Set-Cookie=<redacted>\n"));
    EXPECT_THAT(entry, HasSubstr("    Authorization=<redacted>\n"));
    EXPECT_THAT(entry, HasSubstr("    X-Trace=visible-3\n"));
    // Searches the whole log and not just the entry above, so a secret written by another message
    // would be found too.
    for (const char* secret : {"cookie-secret-1", "echoed-secret-2", "query-secret-4", "TAIL"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST_F(RequestTest, ADroppedConnectionEndsInFailed) {
    // The server closes the connection without an answer, so there is no status and no body, and
    // the failure still has to be reported and logged with its address.
    standin->script(Rule::drop(Role::Api, "GET", apiPath("users/me")));
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    testsupport::LogCapture log;
    request.get(api("users/me"), 0ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("failed"));
    EXPECT_TRUE(
        log.hasMessageStartingWith("Request failed: " + standin->apiBaseUrl() + "users/me"));
}

// ---------------------------------------------------------------------------
// Sign-in

// Every end of a sign-in in order; the token it brought.
struct SignIn {
    explicit SignIn(QNetworkAccessManager& manager) : flow(manager) {
        // Connected in the constructor, before a test can call signIn, because a sign-in can fail
        // before that call returns.
        QObject::connect(&flow, &Gallerion::AuthorizationFlow::tokenAcquired,
                         [this](const Gallerion::AccessToken& acquired) {
                             ends.push_back("tokenAcquired");
                             token = acquired;
                         });
        QObject::connect(&flow, &Gallerion::AuthorizationFlow::signedIn,
                         [this] { ends.push_back("signedIn"); });
        QObject::connect(&flow, &Gallerion::AuthorizationFlow::failed,
                         [this] { ends.push_back("failed"); });
    }

    // Signs in and waits for the end.
    void run(const QString& userName, const QString& password) {
        flow.signIn(userName, password);
        EXPECT_TRUE(waitUntil([&] {
            // Receiving the token is not the end yet: the wait goes on until "signedIn" or
            // "failed" is the last entry.
            return !ends.empty() && (ends.back() == "signedIn" || ends.back() == "failed");
        }));
    }

    Gallerion::AuthorizationFlow flow;
    std::vector<std::string> ends;
    Gallerion::AccessToken token;
};

// The value of a form field as the server reads it.
std::string formField(const std::string& body, const char* name) {
    QUrlQuery form;
    // QUrlQuery leaves a plus sign as it is, while forms use it for a space. It is replaced before
    // the percent codes are decoded, so an encoded plus, %2B, still comes out as a plus.
    form.setQuery(QString::fromUtf8(QByteArray::fromStdString(body)).replace('+', ' '));
    return form.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded).toStdString();
}

using SignInTest = StandinTest;

TEST_F(SignInTest, TheSiteIssuesATokenForTheRightPasswordAndNothingSecretIsLogged) {
    SignIn signIn(manager);
    testsupport::LogCapture log;
    signIn.run(QString::fromLatin1(Scenario::defaultUserName),
               QString::fromLatin1(Scenario::defaultUserPassword));
    // The token is announced before the sign-in counts as done, so a receiver of signedIn can rely
    // on having it.
    EXPECT_THAT(signIn.ends, ElementsAre("tokenAcquired", "signedIn"));
    const auto issued = standin->issuedTokens();
    ASSERT_EQ(issued.size(), 1u);
    EXPECT_EQ(issued[0].user, Scenario::defaultUserName);
    EXPECT_EQ(signIn.token.bytes().toStdString(), issued[0].token);

    // The login form, the authorisation carrying only the session cookie's
    // name and value, and the exchange of the code.
    const auto requests = standin->requests();
    // The three steps depend on each other: the login gives the session cookie, the cookie lets
    // the authorisation give a code, and the code is exchanged for the token.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/login");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Compared as one text, so the order of the fields and the "&" after the last value are fixed
    // as well.
    EXPECT_EQ(requests[0].body, std::string("submit=1&rememberme=1&username=maker&password=") +
                                    Scenario::defaultUserPassword + "&");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].path, "/login/oauth/authorize");
    EXPECT_EQ(requests[1].query, std::string("client_id=") + Scenario::defaultClientId);
    // The login answer sets the cookie together with attributes such as Path and Secure. Those are
    // meant for the client and must not be sent back, so the header holds just the name and the
    // value.
    const std::string cookie = requests[1].header("Cookie");
    EXPECT_THAT(cookie,
                StartsWith(std::string(gallerion_standin::Server::sessionCookieName()) + "="));
    EXPECT_THAT(cookie, testing::Not(HasSubstr("Path")));
    EXPECT_THAT(cookie, testing::Not(HasSubstr("Secure")));
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].path, "/login/oauth/access_token");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
    // The code differs from run to run, so the comparison stops where it begins.
    EXPECT_THAT(requests[2].body,
                StartsWith(std::string("client_id=") + Scenario::defaultClientId +
                           "&client_secret=" + Scenario::defaultClientSecret + "&code="));

    const std::vector<std::string> steps = {"Signing in maker", "Requesting cookie",
                                            "Requesting access code", "Requesting access token",
                                            "Access token received"};
    // The entire log is compared, not searched: an additional message during a successful sign-in
    // fails the test.
    EXPECT_EQ(log.messages(), steps);
    for (const auto& entry : log.entries()) EXPECT_EQ(entry.severity, brindlex::Log::INFO);
    // The client id and the session cookie count as secrets here too, next to the password, the
    // token and the client secret.
    for (const std::string& secret : {std::string(Scenario::defaultUserPassword), issued[0].token,
                                      std::string(Scenario::defaultClientSecret),
                                      std::string(Scenario::defaultClientId), cookie}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
    }
}

TEST_F(SignInTest, AWrongPasswordEndsAtTheLoginPageWithoutAToken) {
    SignIn signIn(manager);
    testsupport::LogCapture log;
    signIn.run(QStringLiteral("maker"), QStringLiteral("not-the-password"));
    EXPECT_THAT(signIn.ends, ElementsAre("failed"));
    EXPECT_TRUE(standin->issuedTokens().empty());
    // The login is answered without a session cookie, and that is how the client notices the
    // refusal. It stops there, so neither the authorisation nor the exchange is asked for.
    EXPECT_EQ(standin->requests().size(), 1u);
    const auto missing = log.messagesContaining("Missing expected cookie header: ");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_THAT(missing[0], HasSubstr("The user name or the password is not right."));
    EXPECT_FALSE(log.contains("not-the-password"));
}

// Each answer of the site that gives no token ends the sign-in once, with
// the reason in the log and nothing of the token or the secret in it.
TEST_F(SignInTest, AnswersWithoutACodeOrATokenEndInFailed) {
    struct Case {
        const char* name;
        Rule rule;
        const char* logged;
    };
    // The first three cases replace the answer to the authorisation, the last three the answer to
    // the exchange. The login before them works normally, so each failure comes from the step that
    // is scripted.
    const Case cases[] = {
        {"a redirect without a code",
         Rule::redirect(Role::Site, "GET", "/login/oauth/authorize", "/login"),
         "Missing access code in redirect to /login"},
        {"a redirect with an empty code",
         Rule::redirect(Role::Site, "GET", "/login/oauth/authorize",
                        "https://app.example.test/done?code="),
         "Missing access code in redirect to https://app.example.test/done"},
        {"an authorisation page instead of a redirect",
         Rule::reply(Role::Site, "GET", "/login/oauth/authorize", 200, "<p>Authorize?</p>",
                     "text/html"),
         "Missing expected redirect: <p>Authorize?</p>"},
        {"an empty token",
         Rule::reply(Role::Site, "POST", "/login/oauth/access_token", 200,
                     "access_token=&token_type=bearer", "application/x-www-form-urlencoded"),
         "Missing access token in reply"},
        {"a long answer without a token",
         Rule::reply(Role::Site, "POST", "/login/oauth/access_token", 200,
                     "error=authorization_pending&error_description=try_again_later",
                     "application/x-www-form-urlencoded"),
         "Missing access token in reply"},
        {"a refused exchange",
         Rule::reply(Role::Site, "POST", "/login/oauth/access_token", 401, "error=invalid_client",
                     "application/x-www-form-urlencoded"),
         "Request failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the rule of the case before, which would otherwise still be in force for its own
        // address.
        standin->clearScripts();
        standin->script(c.rule);
        SignIn signIn(manager);
        testsupport::LogCapture log;
        signIn.run(QStringLiteral("maker"), QString::fromLatin1(Scenario::defaultUserPassword));
        // The list is exact: one "failed", no "tokenAcquired" before it, and nothing after it.
        EXPECT_THAT(signIn.ends, ElementsAre("failed"));
        EXPECT_FALSE(signIn.token.isValid());
        const auto errors = log.messagesContaining(c.logged);
        // The reason must appear once. On a mismatch the whole log is printed, since the count
        // alone would not tell what was written instead.
        ASSERT_EQ(errors.size(), 1u) << log.text();
        EXPECT_THAT(errors[0], StartsWith(c.logged));
        for (const auto& issued : standin->issuedTokens()) EXPECT_FALSE(log.contains(issued.token));
        EXPECT_FALSE(log.contains(Scenario::defaultClientSecret));
        EXPECT_FALSE(log.contains(Scenario::defaultUserPassword));
    }
}

TEST_F(SignInTest, WithoutAConfiguredClientTheSignInFailsAtOnce) {
    for (const char* variable : {"GALLERION_CLIENT_ID", "GALLERION_CLIENT_SECRET_FILE"}) {
        SCOPED_TRACE(variable);
        // Declared inside the loop, so it covers one pass. Each pass takes away one of the two
        // settings and shows that either one missing is enough to refuse.
        testsupport::ScopedEnv without;
        without.unset(variable);
        SignIn signIn(manager);
        testsupport::LogCapture log;
        // Calls the flow directly instead of run, which would wait: the failure has to be reported
        // before signIn returns.
        signIn.flow.signIn(QStringLiteral("maker"), QStringLiteral("maker-password"));
        EXPECT_THAT(signIn.ends, ElementsAre("failed"));
        EXPECT_EQ(log.messagesContaining("No sign-in client configured").size(), 1u);
    }
    // Covers both passes: with the setup incomplete the password must not leave the client.
    EXPECT_TRUE(standin->requests().empty());
}

// Names and passwords with the form's own characters reach the site as they
// were typed.
class SignInEncodingTest : public StandinTest {
protected:
    // Static, because it is called to build the argument for the base class, before any part of
    // this object exists.
    static Scenario scenario() {
        Scenario scenario = Scenario::defaults();
        Scenario::User user;
        // The ampersand, equals sign, plus, percent sign and space all have a meaning in a form
        // body. Sent as they are, this name would break into several fields or change on decoding.
        user.name = "a&b=c+d%e f";
        // Adds a letter outside ASCII, written as its two UTF-8 bytes, and four marks that need no
        // encoding.
        user.password = "p&w=1+2%3 \xc3\xa4~-._";
        user.record = Scenario::defaultRecord(user.name, 77);
        scenario.users.push_back(user);
        return scenario;
    }
    SignInEncodingTest() : StandinTest(scenario()) {}
};

TEST_F(SignInEncodingTest, FormCharactersInTheNameAndPasswordAreEncodedAsFormValues) {
    SignIn signIn(manager);
    // The same two texts as in the scenario. The sign-in succeeds only if the server decodes
    // exactly what was typed.
    signIn.run(QStringLiteral("a&b=c+d%e f"), QString::fromUtf8("p&w=1+2%3 \xc3\xa4~-._"));
    EXPECT_THAT(signIn.ends, ElementsAre("tokenAcquired", "signedIn"));
    ASSERT_EQ(standin->issuedTokens().size(), 1u);
    EXPECT_EQ(standin->issuedTokens()[0].user, "a&b=c+d%e f");

    const auto login = standin->waitForRequest(Role::Site, "POST", "/login");
    // Each special character becomes its percent code: & is %26, = is %3D, + is %2B, % is %25 and
    // a space is %20, not a plus. The letter of two bytes gives %C3%A4, while ~-._ stay as they
    // are.
    EXPECT_EQ(login.body,
              "submit=1&rememberme=1&username=a%26b%3Dc%2Bd%25e%20f"
              "&password=p%26w%3D1%2B2%253%20%C3%A4~-._&");
    // Decodes the recorded body independently of the server, to show that the encoding loses
    // nothing.
    EXPECT_EQ(formField(login.body, "username"), "a&b=c+d%e f");
    EXPECT_EQ(formField(login.body, "password"), "p&w=1+2%3 \xc3\xa4~-._");
}

// ---------------------------------------------------------------------------
// Records

// What a user announced, by signal, with the values as text.
struct Announced {
    explicit Announced(Gallerion::User& user) {
        using User = Gallerion::User;
        // Makes a slot that remembers under which name its signal is noted. The inner function
        // copies the name and the object's address, so it stays valid after the constructor has
        // returned.
        auto text = [this](const char* name) {
            return [this, name](const QString& value) {
                values.emplace_back(name, value.toStdString());
            };
        };
        auto time = [this](const char* name) {
            return [this, name](const QDateTime& value) {
                // Written in UTC so that the time zone of the machine running the test does not
                // change the text.
                values.emplace_back(name, value.toUTC().toString(Qt::ISODate).toStdString());
            };
        };
        QObject::connect(&user, &User::idLoaded,
                         [this](int id) { values.emplace_back("id", std::to_string(id)); });
        QObject::connect(&user, &User::nameLoaded, text("name"));
        QObject::connect(&user, &User::fullNameLoaded, text("fullName"));
        QObject::connect(&user, &User::urlLoaded, text("url"));
        QObject::connect(&user, &User::publicUrlLoaded, text("publicUrl"));
        QObject::connect(&user, &User::thumbnailUrlLoaded, text("thumbnailUrl"));
        QObject::connect(&user, &User::bioLoaded, text("bio"));
        QObject::connect(&user, &User::locationLoaded, text("location"));
        QObject::connect(&user, &User::registeredLoaded, time("registered"));
        QObject::connect(&user, &User::lastActiveLoaded, time("lastActive"));
        QObject::connect(&user, &User::thingsUrlLoaded, text("thingsUrl"));
        QObject::connect(&user, &User::copiesUrlLoaded, text("copiesUrl"));
        QObject::connect(&user, &User::likesUrlLoaded, text("likesUrl"));
        QObject::connect(&user, &User::defaultLicenseLoaded, text("defaultLicense"));
        QObject::connect(&user, &User::emailLoaded, text("email"));
        // The two ends go into the same list as the values, with an empty value. This way the list
        // also shows whether something was announced after the end.
        QObject::connect(&user, &User::loaded, [this] { values.emplace_back("loaded", ""); });
        QObject::connect(&user, &User::error, [this] { values.emplace_back("error", ""); });
    }

    bool ended() const {
        // Looks at the last entry only, so the list has to be cleared before the same user is
        // fetched again.
        return !values.empty() &&
               (values.back().first == "loaded" || values.back().first == "error");
    }

    std::vector<std::pair<std::string, std::string>> values;
};

std::string isoUtc(const Json::Value& text) {
    // Brings a time of the record into the form that Announced notes, so the two compare equal
    // even if the record gives it with another offset.
    return QDateTime::fromString(QString::fromStdString(text.asString()), Qt::ISODate)
        .toUTC()
        .toString(Qt::ISODate)
        .toStdString();
}

Json::Value servedRecord(testsupport::WebStandin& standin) {
    return gallerionTest::servedUserRecord(standin, Scenario::defaultUserName);
}

// What a user announces for a record: every property in order, then loaded.
std::vector<std::pair<std::string, std::string>> announcementsOf(const Json::Value& record,
                                                                 const std::string& api) {
    // The user's address is put together from the API address and the name, and the three list
    // addresses are built on it. For the name "maker" that is "users/maker" and
    // "users/maker/things_url" after the base; the record's own values for these are not
    // consulted.
    const std::string url = api + "users/" + record["name"].asString();
    // The order here is the order in which the signals must come. It also decides which of them
    // are seen before a faulty property stops the loading.
    return {{"id", std::to_string(record["id"].asInt())},
            {"name", record["name"].asString()},
            {"fullName", record["full_name"].asString()},
            {"url", url},
            {"publicUrl", record["public_url"].asString()},
            {"thumbnailUrl", record["thumbnail"].asString()},
            {"bio", record["bio"].asString()},
            {"location", record["location"].asString()},
            {"registered", isoUtc(record["registered"])},
            {"lastActive", isoUtc(record["last_active"])},
            {"thingsUrl", url + "/things_url"},
            {"copiesUrl", url + "/copies_url"},
            {"likesUrl", url + "/likes_url"},
            {"defaultLicense", record["default_license"].asString()},
            {"email", record["email"].asString()},
            {"loaded", ""}};
}

using RecordTest = StandinTest;

TEST_F(RecordTest, MeIsFetchedWithTheTokenAndFetchedAgainAfterItChanged) {
    const Gallerion::AccessToken token(
        QByteArray::fromStdString(standin->addToken(Scenario::defaultUserName)));
    // Created without a Qt parent, so the unique pointer is the single owner.
    std::unique_ptr<Gallerion::User> me(Gallerion::User::me(nullptr));
    Announced announced(*me);
    me->fetch(manager, token);
    ASSERT_TRUE(waitUntil([&] { return announced.ended(); }));
    const Json::Value record = servedRecord(standin);
    // Guards the test itself: with an empty bio a property that was not read at all would look the
    // same as one that was.
    ASSERT_FALSE(record["bio"].asString().empty());
    EXPECT_EQ(announced.values, announcementsOf(record, standin->apiBaseUrl()));
    const auto fetched = standin->waitForRequest(Role::Api, "GET", apiPath("users/me"));
    // The token has to arrive in the Authorization header with the word Bearer in front.
    EXPECT_EQ(fetched.header("Authorization"), "Bearer " + token.bytes().toStdString());

    // The service's record changed: fetched again, the user says so.
    Json::Value changed = record;
    changed["bio"] = "Now prints ships.";
    changed["email"] = "new@example.test";
    // Scripted for "users/maker", not "users/me". After the first load the user knows its name and
    // is fetched under it, so the changed record is seen only if that address is used.
    Rule answer = Rule::reply(Role::Api, "GET", apiPath("users/maker"), 200,
                              testsupport::compactJson(changed), "application/json");
    standin->script(answer);
    // Without this the "loaded" of the first fetch would still be the last entry, and the wait
    // below would end at once.
    announced.values.clear();
    me->fetch(manager, token);  // the record's name is "maker" now
    ASSERT_TRUE(waitUntil([&] { return announced.ended(); }));
    // All properties are announced again, also those that kept their value.
    EXPECT_EQ(announced.values, announcementsOf(changed, standin->apiBaseUrl()));
    EXPECT_EQ(me->bio(), "Now prints ships.");
}

TEST_F(RecordTest, FailedFetchesEndInError) {
    const Gallerion::AccessToken token(
        QByteArray::fromStdString(standin->addToken(Scenario::defaultUserName)));
    // A served record with one property taken out; everything before the bio is still readable.
    Json::Value withoutBio = servedRecord(standin);
    withoutBio.removeMember("bio");
    struct Case {
        const char* name;
        std::optional<Rule> rule;
        Gallerion::AccessToken token;
        // How many announcements come before the error. For the missing bio these are six: id,
        // name, fullName, url, publicUrl and thumbnailUrl.
        std::size_t announcedBefore;
        const char* logged;
    };
    // Every time: the network layer tries a request again once when a kept
    // connection closes before the answer.
    auto dropped = [&] {
        Rule rule = Rule::drop(Role::Api, "GET", apiPath("users/me"));
        rule.times = -1;
        return rule;
    };
    const Case cases[] = {
        {"a record without bio",
         Rule::reply(Role::Api, "GET", apiPath("users/me"), 200,
                     testsupport::compactJson(withoutBio), "application/json"),
         token, 6, "Data Not Available: Could not retreive string property 'bio'"},
        {"an answer that is not JSON",
         Rule::reply(Role::Api, "GET", apiPath("users/me"), 200, "<html>busy</html>", "text/html"),
         token, 0, "unable to parse received gallerion data."},
        {"no token", std::nullopt, Gallerion::AccessToken(), 0, "received error: 204"},
        {"a dropped connection", dropped(), token, 0, "received error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin->clearScripts();
        if (c.rule) standin->script(*c.rule);
        // A new user for each case, because one that has learned its name would ask for another
        // address than the scripted "users/me".
        std::unique_ptr<Gallerion::User> me(Gallerion::User::me(nullptr));
        Announced announced(*me);
        testsupport::LogCapture log;
        me->fetch(manager, c.token);
        ASSERT_TRUE(waitUntil([&] { return announced.ended(); }));
        auto expected = announcementsOf(servedRecord(standin), standin->apiBaseUrl());
        // Cuts the full list of announcements down to those expected before the failure. With 0
        // only the error remains, and "loaded" must be absent in every case.
        expected.resize(c.announcedBefore);
        expected.emplace_back("error", "");
        EXPECT_EQ(announced.values, expected);
        const auto errors = log.messagesContaining(c.logged);
        ASSERT_EQ(errors.size(), 1u) << log.text();
        EXPECT_THAT(errors[0], StartsWith(c.logged));
        // The token is looked for in all cases, including the one that was sent without it.
        EXPECT_FALSE(log.contains(token.bytes().toStdString()));
    }
}

// ---------------------------------------------------------------------------
// Certificates

TEST_F(RequestTest, AServerCertifiedByAnotherAuthorityIsRefused) {
    testsupport::WebStandin stranger;  // its authority is not trusted
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    testsupport::LogCapture log;
    request.get(QNetworkRequest(QUrl(qs(stranger->apiBaseUrl() + "users/me"))), 0ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    EXPECT_THAT(outcome.ends, ElementsAre("failed"));
    // The refusal is logged by itself, once and with the address, in addition to the general
    // failure entry. Someone reading the log can tell a certificate problem from a server that did
    // not answer.
    EXPECT_EQ(log.messagesContaining("Secure connection to " + stranger->apiBaseUrl() +
                                     "users/me refused: ")
                  .size(),
              1u)
        << log.text();
    EXPECT_TRUE(log.hasMessageStartingWith("Request failed: " + stranger->apiBaseUrl()));
    // The connection is given up during the TLS handshake, before the HTTP request is sent, so the
    // stranger must not have recorded anything.
    EXPECT_TRUE(stranger->requests().empty());
}

TEST(CertificateAuthorities, AFileThatCannotBeReadIsReportedAndTheOthersAreStillTrusted) {
    testsupport::WebStandin standin;
    testsupport::TempDir dir;
    const std::string missing = dir.filePath("missing.pem");
    const std::string notPem = dir.write("not.pem", "no certificate here\n");
    testsupport::LogCapture log;
    // The good file comes last on purpose: the two bad ones before it must not stop the loop. The
    // result is still false, because it reports whether all files could be used.
    EXPECT_FALSE(network::trustCertificateAuthorities(
        {qs(missing), qs(notPem), qs(standin.caCertificatePath())}));
    // The two bad files are told apart: one cannot be opened, the other opens but holds no
    // certificate. Each message names its file.
    EXPECT_TRUE(
        log.hasMessageStartingWith("Cannot read the certificate authority file " + missing));
    EXPECT_TRUE(log.contains("No certificate in the certificate authority file " + notPem));

    QNetworkAccessManager manager;
    Gallerion::NetworkRequest request(manager);
    Outcome outcome;
    watch(request, outcome);
    request.get(QNetworkRequest(QUrl(qs(standin->apiBaseUrl() + "users/me"))), 0ms);
    ASSERT_TRUE(waitUntil([&] { return !outcome.ends.empty(); }));
    // The request carries no token, so it is expected to fail even over a good connection. The
    // proof that the authority is trusted is the recorded request in the next check: it arrives
    // only after the handshake has succeeded.
    EXPECT_THAT(outcome.ends, ElementsAre("failed")) << "no token";
    EXPECT_EQ(standin->requests().size(), 1u) << "the connection was made";
}

}  // namespace
