#pragma once

#include "gallerion/access_token.h"

#include <testsupport/scoped_env.h>
#include <testsupport/web_standin.h>

#include <gallerion_standin/recorded_request.h>
#include <gallerion_standin/role.h>
#include <gallerion_standin/scenario.h>

#include <QNetworkAccessManager>
#include <QString>

#include <string>
#include <vector>

namespace apptest {

// The sharing-service client of one test against the web stand-in over
// HTTPS: the stand-in's authority trusted, the client's API address (the
// environment variable GALLERION_API_URL) pointed at its API, a network
// access manager and an access token of the scenario's default user.
class GallerionStandinClient {
public:
    explicit GallerionStandinClient(
        gallerion_standin::Scenario scenario = gallerion_standin::Scenario::defaults());
    ~GallerionStandinClient();

    gallerion_standin::Server& server() { return standin.server(); }

    // The API's address of a path below the API base ("things/7").
    std::string apiPath(const std::string& relative);
    // The recorded requests of one server, in order.
    std::vector<gallerion_standin::RecordedRequest> requestsOf(gallerion_standin::Role role);

    testsupport::WebStandin standin;
    testsupport::ScopedEnv env;
    QNetworkAccessManager manager;
    Gallerion::AccessToken token;
    // "Bearer <token>": the Authorization header of an authorised request.
    std::string bearer;
};

}  // namespace apptest
