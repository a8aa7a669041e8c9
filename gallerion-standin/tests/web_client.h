#pragma once

#include <testsupport/web_standin.h>

#include <httplib.h>

#include <memory>
#include <string>

namespace gallerion_standin::testing {

// An HTTPS client of one of the stand-in's servers that trusts only the
// given authority and checks the server's certificate and name.
std::unique_ptr<httplib::SSLClient> trustingClient(const std::string& caCertificate, int port,
                                                   const std::string& host = "127.0.0.1");
std::unique_ptr<httplib::SSLClient> trustingClient(testsupport::WebStandin& standin, Role role);

// Whether the text is `length` lowercase hexadecimal digits.
bool isLowerHex(const std::string& text, std::size_t length);

// The form text of a sign-in, as the programs send it.
std::string loginForm(const std::string& user, const std::string& password);

// Signs in and returns the session cookie's Set-Cookie value ("" on failure).
std::string signIn(testsupport::WebStandin& standin, const std::string& user,
                   const std::string& password);
// The access code of the authorisation's redirect for that Cookie header
// ("" when the answer holds none).
std::string accessCode(testsupport::WebStandin& standin, const std::string& cookie,
                       const std::string& clientId);

}  // namespace gallerion_standin::testing
