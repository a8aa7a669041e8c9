// The sharing service's web site: its login form, the OAuth authorisation
// that turns a signed-in session into an access code for a client, and the
// exchange of that code for an access token.

#include "server_private.h"

#include <string>

namespace gallerion_standin {

namespace {

// Serves for an unknown name and a wrong password alike, so the page does not tell which it was.
const char* const kLoginError = "The user name or the password is not right.";

// `error` goes into the page unescaped, so it must be fixed text and not anything a client sent;
// when it is empty, the error line is left out.
std::string loginPageHtml(const std::string& error) {
    std::string page =
        "<!DOCTYPE html>\n<html><head><title>Sign in</title></head><body>\n"
        "<h1>Sign in</h1>\n";
    if (!error.empty()) {
        page += "<p class=\"error\">" + error + "</p>\n";
    }
    page +=
        "<form method=\"post\" action=\"/login\">\n"
        "<input type=\"hidden\" name=\"submit\" value=\"1\">\n"
        "<label>User name <input name=\"username\"></label>\n"
        "<label>Password <input type=\"password\" name=\"password\"></label>\n"
        "<label><input type=\"checkbox\" name=\"rememberme\" value=\"1\"> Remember me</label>\n"
        "<button type=\"submit\">Sign in</button>\n"
        "</form>\n</body></html>\n";
    return page;
}

}  // namespace

// Paths are compared whole, and a known path with another method ends in 404 as well, as a POST to
// "/login/oauth/authorize" does.
void Server::Private::site(Call& call, httplib::Response& response) {
    const std::string& method = call.request.method;
    if (call.path == "/login" && method == "GET") {
        loginPage(call, response);
    } else if (call.path == "/login" && method == "POST") {
        login(call, response);
    } else if (call.path == "/login/oauth/authorize" && method == "GET") {
        authorize(call, response);
    } else if (call.path == "/login/oauth/access_token" && method == "POST") {
        accessToken(call, response);
    } else if (isAvatarPath(call.path) && method == "GET") {
        avatar(call, response);
    } else {
        response.status = 404;
        response.set_content("<!DOCTYPE html>\n<html><body><h1>Not Found</h1></body></html>\n",
                             "text/html; charset=utf-8");
    }
}

void Server::Private::loginPage(Call&, httplib::Response& response) {
    response.status = 200;
    response.set_content(loginPageHtml({}), "text/html; charset=utf-8");
}

void Server::Private::login(Call& call, httplib::Response& response) {
    const auto form = decodeForm(call.body);
    const auto name = form.find("username");
    const auto password = form.find("password");
    const Scenario::User* user = name == form.end() ? nullptr : scenario.findUser(name->second);
    // The order of the tests keeps a missing user or field from being dereferenced. A failed
    // sign-in is answered with 200 and the form again, so a client tells success by the redirect.
    if (!user || password == form.end() || !sameSecret(password->second, user->password)) {
        response.status = 200;
        response.set_content(loginPageHtml(kLoginError), "text/html; charset=utf-8");
        return;
    }
    const std::string session = randomHex(16);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The cookie's value is the key that authorize() looks up, so the session is stored before
        // the answer carrying it goes out.
        sessions[session] = user->name;
    }
    response.set_redirect("/", 302);
    response.set_header("Set-Cookie", std::string(sessionCookieName()) + "=" + session +
                                          "; Path=/; Secure; HttpOnly");
}

void Server::Private::authorize(Call& call, httplib::Response& response) {
    const Scenario::Client* client = scenario.findClient(call.request.get_param_value("client_id"));
    std::string user;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Cookies may come in several headers with several pairs each. An unknown session value is
        // passed over and the search goes on. After a hit, `break` leaves only the inner loop and
        // `user.empty()` ends the outer one.
        const auto count = call.request.get_header_value_count("Cookie");
        for (std::size_t i = 0; i < count && user.empty(); ++i) {
            for (const auto& [name, value] :
                 cookiePairs(call.request.get_header_value("Cookie", i))) {
                if (name != sessionCookieName()) {
                    continue;
                }
                if (const auto session = sessions.find(value); session != sessions.end()) {
                    user = session->second;
                    break;
                }
            }
        }
    }
    // An unknown client is sent to the login page just like a missing session.
    if (!client || user.empty()) {
        response.set_redirect("/login", 302);
        return;
    }
    const std::string code = randomHex(10);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The client's id is kept with the code so that accessToken() can refuse the code to
        // another client.
        codes[code] = {client->id, user};
    }
    // The code is appended with "?", so the client's redirect must not have a query of its own.
    response.set_redirect(client->redirect + "?code=" + code, 302);
}

void Server::Private::accessToken(Call& call, httplib::Response& response) {
    const auto form = decodeForm(call.body);
    const auto field = [&form](const char* name) {
        const auto it = form.find(name);
        return it == form.end() ? std::string() : it->second;
    };
    const Scenario::Client* client = scenario.findClient(field("client_id"));
    if (!client || !sameSecret(field("client_secret"), client->secret)) {
        response.status = 401;
        response.set_content("error=invalid_client", "application/x-www-form-urlencoded");
        return;
    }
    std::string user;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto code = codes.find(field("code"));
        // Finding and erasing under one lock keeps two simultaneous exchanges from both getting a
        // token. If client B sends a code made for client A, B is refused and the code stays
        // usable for A.
        if (code != codes.end() && code->second.client == client->id) {
            user = code->second.user;
            codes.erase(code);  // a code serves once
        }
    }
    if (user.empty()) {
        response.status = 401;
        response.set_content("error=bad_verification_code", "application/x-www-form-urlencoded");
        return;
    }
    // issueToken() locks the mutex, so this call must stay outside the block above.
    const std::string token = issueToken(user);
    response.status = 200;
    response.set_content("access_token=" + token + "&token_type=bearer",
                         "application/x-www-form-urlencoded");
}

}  // namespace gallerion_standin
