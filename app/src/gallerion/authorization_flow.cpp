/*
 * Runs the sign-in as a chain of three requests, where each reply supplies the input of the next:
 * the login form yields a cookie, the cookie yields a redirect holding the access code, and the
 * code yields the token. Each request object reports to its own slot, so no variable has to track
 * the current step, and results are handed on as arguments. A step that lacks its expected input
 * logs the reason, emits failed() and starts no further request.
 */
#include "gallerion/authorization_flow.h"

#include "gallerion/log_text.h"
#include "gallerion/network_request.h"
#include "gallerion/service_addresses.h"

#include <brindlex/log.h>

#include <QList>
#include <QNetworkCookie>
#include <QUrlQuery>

#include <chrono>

namespace Gallerion {

namespace {

constexpr std::chrono::milliseconds kNoTimeout{0};

// The text as a form value: its UTF-8 bytes with every byte other than a
// letter, digit, "-", ".", "_" or "~" percent-encoded.
QByteArray formValue(const QString& text) { return QUrl::toPercentEncoding(text); }

// A request of the sign-in: its cookies are only the ones the flow carries
// itself, never kept in or taken from the manager's cookie jar.
QNetworkRequest signInRequest(const QString& url) {
    QNetworkRequest request{QUrl(url)};
    // Manual turns off Qt's own cookie handling in both directions, so requestAccessCode() has to
    // set the cookie header itself.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

QNetworkRequest formRequest(const QString& url) {
    QNetworkRequest request = signInRequest(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

// The "name=value" pairs of the cookies a Set-Cookie header sets, joined by
// "; ", as a Cookie header sends them back; empty when it sets none.
QByteArray cookiePairs(const QByteArray& setCookie) {
    // Qt joins repeated Set-Cookie headers with line feeds, and parseCookies() splits them again.
    // The two headers "sid=a1; Path=/" and "lang=en" become "sid=a1; lang=en"; attributes such as
    // the path are dropped, as a Cookie header has no place for them.
    QByteArray pairs;
    for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(setCookie)) {
        if (cookie.name().isEmpty()) continue;
        if (!pairs.isEmpty()) pairs += "; ";
        pairs += cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return pairs;
}

// Runs one step of the sign-in; an exception ends the sign-in with failed().
template <typename Step>
void guarded(AuthorizationFlow& flow, const Step& step) {
    // Steps call each other directly, as cookieReceived() does with requestAccessCode(), so these
    // blocks nest. The innermost one catches, and the outer one sees a normal return and does not
    // emit failed() a second time.
    try {
        step();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        emit flow.failed();
    }
}

}  // namespace

class AuthorizationFlow::Private {
public:
    explicit Private(QNetworkAccessManager& manager)
        : manager(manager),
          loginRequest(manager),
          authorizationRequest(manager),
          tokenRequest(manager) {}

    QNetworkAccessManager& manager;
    NetworkRequest loginRequest;
    NetworkRequest authorizationRequest;
    NetworkRequest tokenRequest;
};

AuthorizationFlow::AuthorizationFlow(QNetworkAccessManager& manager)
    : QObject(nullptr), d(std::make_unique<Private>(manager)) {
    connect(&d->loginRequest, &NetworkRequest::replyReceived, this,
            &AuthorizationFlow::cookieReceived);
    connect(&d->authorizationRequest, &NetworkRequest::replyReceived, this,
            &AuthorizationFlow::accessCodeReceived);
    connect(&d->tokenRequest, &NetworkRequest::replyReceived, this,
            &AuthorizationFlow::accessTokenReceived);
    for (NetworkRequest* request : {&d->loginRequest, &d->authorizationRequest, &d->tokenRequest}) {
        connect(request, &NetworkRequest::failed, this, &AuthorizationFlow::failed);
    }
}

// Defaulted here and not in the header, because unique_ptr needs the complete Private to delete
// it.
AuthorizationFlow::~AuthorizationFlow() = default;

void AuthorizationFlow::signIn(QString userName, QString password) {
    guarded(*this, [&] {
        BRINDLEX_LOG_INFO << "Signing in " << userName.toStdString() << std::endl;
        // Checked before anything is sent, so the password does not leave the program when the
        // later steps could not identify the client.
        if (clientId().isEmpty() || clientSecret().isEmpty()) {
            BRINDLEX_LOG_ERROR << "No sign-in client configured" << std::endl;
            emit failed();
            return;
        }
        // Both values are encoded so that an "&" in a password cannot start a new field: "a&b" is
        // sent as "a%26b".
        const QByteArray form = "submit=1&rememberme=1&username=" + formValue(userName) +
                                "&password=" + formValue(password) + "&";
        d->loginRequest.post(formRequest(siteUrl() + QStringLiteral("/login")), form, kNoTimeout);
    });
}

void AuthorizationFlow::cookieReceived(QNetworkReply& reply) {
    guarded(*this, [&] {
        BRINDLEX_LOG_INFO << "Requesting cookie" << std::endl;
        const QByteArray cookie = reply.hasRawHeader("set-cookie")
                                      ? cookiePairs(reply.rawHeader("set-cookie"))
                                      : QByteArray();
        if (cookie.isEmpty()) {
            BRINDLEX_LOG_ERROR << "Missing expected cookie header: "
                               << cappedForLog(reply.readAll()) << std::endl;
            emit failed();
            return;
        }
        requestAccessCode(cookie);
    });
}

void AuthorizationFlow::requestAccessCode(QByteArray cookie) {
    guarded(*this, [&] {
        BRINDLEX_LOG_INFO << "Requesting access code" << std::endl;
        QNetworkRequest request = signInRequest(siteUrl() + QStringLiteral("/login/oauth/") +
                                                QStringLiteral("authorize?client_id=") +
                                                QString::fromLatin1(formValue(clientId())));
        request.setRawHeader("cookie", cookie);
        d->authorizationRequest.get(request, kNoTimeout);
    });
}

void AuthorizationFlow::accessCodeReceived(QNetworkReply& reply) {
    guarded(*this, [&] {
        // The code travels in the address of the redirect, so this step depends on the redirect
        // being reported here and not followed. Without one the attribute is an empty variant,
        // which converts to an invalid URL.
        const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isValid()) {
            BRINDLEX_LOG_ERROR << "Missing expected redirect: " << cappedForLog(reply.readAll())
                               << std::endl;
            emit failed();
            return;
        }
        requestAccessToken(target);
    });
}

void AuthorizationFlow::requestAccessToken(QUrl accessCode) {
    guarded(*this, [&] {
        BRINDLEX_LOG_INFO << "Requesting access token" << std::endl;
        // For "/done?code=ab12" the marker is at 5 and the code starts at 5 + 6 = 11, giving
        // "ab12". The code is still percent-encoded and goes into the form as it is; formValue()
        // would encode it again and turn "%2F" into "%252F".
        const QByteArray encoded = accessCode.toEncoded(QUrl::FullyEncoded);
        const int marker = encoded.lastIndexOf("?code=");
        const QByteArray code = marker < 0 ? QByteArray() : encoded.mid(marker + 6);
        if (code.isEmpty()) {
            // The site sent the user elsewhere (to its login page, for one)
            // instead of granting a code.
            BRINDLEX_LOG_ERROR << "Missing access code in redirect to " << urlForLog(accessCode)
                               << std::endl;
            emit failed();
            return;
        }
        const QByteArray form = "client_id=" + formValue(clientId()) +
                                "&client_secret=" + formValue(QString::fromUtf8(clientSecret())) +
                                "&code=" + code;
        d->tokenRequest.post(formRequest(siteUrl() + QStringLiteral("/login/oauth/access_token")),
                             form, kNoTimeout);
    });
}

void AuthorizationFlow::accessTokenReceived(QNetworkReply& reply) {
    guarded(*this, [&] {
        BRINDLEX_LOG_INFO << "Access token received" << std::endl;
        // The answer is read as a query string, not as JSON: "access_token=ab%2Fc&scope=" gives
        // "ab/c", and a missing field gives an empty text.
        const QUrlQuery answer(QString::fromUtf8(reply.readAll()));
        const QString token =
            answer.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
        if (token.isEmpty()) {
            BRINDLEX_LOG_ERROR << "Missing access token in reply" << std::endl;
            emit failed();
            return;
        }
        // The token goes out first, so that directly connected receivers hold it by the time
        // signedIn() arrives.
        emit tokenAcquired(AccessToken(token.toUtf8()));
        emit signedIn();
    });
}

}  // namespace Gallerion
