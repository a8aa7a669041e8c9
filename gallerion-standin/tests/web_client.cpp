#include "web_client.h"

#include <gallerion_standin/scenario.h>

#include <httplib.h>

#include <cctype>

namespace gallerion_standin::testing {

std::unique_ptr<httplib::SSLClient> trustingClient(const std::string& caCertificate, int port,
                                                   const std::string& host) {
    auto client = std::make_unique<httplib::SSLClient>(host, port);
    client->set_ca_cert_path(caCertificate.c_str());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(std::chrono::seconds(30));
    client->set_read_timeout(std::chrono::seconds(60));
    return client;
}

std::unique_ptr<httplib::SSLClient> trustingClient(testsupport::WebStandin& standin, Role role) {
    return trustingClient(standin.caCertificatePath(), standin->port(role));
}

bool isLowerHex(const std::string& text, std::size_t length) {
    // Uppercase digits fail, and an empty text passes for length 0.
    return text.size() == length && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string loginForm(const std::string& user, const std::string& password) {
    const auto encode = [](const std::string& text) {
        static const char digits[] = "0123456789ABCDEF";
        std::string out;
        for (const char c : text) {
            // isalnum is undefined for negative values other than EOF, and a negative char would
            // also give a negative index into digits.
            const auto b = static_cast<unsigned char>(c);
            if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
                out += c;
            } else {
                out += '%';
                // The high half of the byte comes first: 0xE9 gives 14 and 9, written "%E9".
                out += digits[b >> 4];
                out += digits[b & 15];
            }
        }
        return out;
    };
    return "submit=1&rememberme=1&username=" + encode(user) + "&password=" + encode(password) + "&";
}

std::string signIn(testsupport::WebStandin& standin, const std::string& user,
                   const std::string& password) {
    auto site = trustingClient(standin, Role::Site);
    const auto reply =
        site->Post("/login", loginForm(user, password), "application/x-www-form-urlencoded");
    return reply ? reply->get_header_value("Set-Cookie") : std::string();
}

std::string accessCode(testsupport::WebStandin& standin, const std::string& cookie,
                       const std::string& clientId) {
    auto site = trustingClient(standin, Role::Site);
    httplib::Headers headers;
    if (!cookie.empty()) {
        headers.emplace("Cookie", cookie);
    }
    // The client does not follow redirects by default, so the Location header can be read here.
    // The client id is inserted without encoding.
    const auto reply = site->Get("/login/oauth/authorize?client_id=" + clientId, headers);
    if (!reply) {
        return {};
    }
    const std::string location = reply->get_header_value("Location");
    // The 6 is the length of "?code="; everything after it is returned, including any further
    // parameters.
    const auto at = location.rfind("?code=");
    return at == std::string::npos ? std::string() : location.substr(at + 6);
}

}  // namespace gallerion_standin::testing
