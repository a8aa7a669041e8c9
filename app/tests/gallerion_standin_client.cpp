#include "gallerion_standin_client.h"

#include "network/certificate_authorities.h"

#include <QStringList>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace apptest {

GallerionStandinClient::GallerionStandinClient(gallerion_standin::Scenario scenario)
    : standin(std::move(scenario)) {
    if (!network::trustCertificateAuthorities(
            {QString::fromStdString(standin.caCertificatePath())})) {
        throw std::runtime_error("The stand-in's authority cannot be trusted");
    }
    env.set("GALLERION_API_URL", standin->apiBaseUrl());
    env.set("GALLERION_SITE_URL", standin->siteUrl());
    const std::string issued = standin->addToken(gallerion_standin::Scenario::defaultUserName);
    token = Gallerion::AccessToken(QByteArray::fromStdString(issued));
    bearer = "Bearer " + issued;
}

GallerionStandinClient::~GallerionStandinClient() = default;

std::string GallerionStandinClient::apiPath(const std::string& relative) {
    return QUrl(QString::fromStdString(standin.server().apiBaseUrl())).path().toStdString() +
           relative;
}

std::vector<gallerion_standin::RecordedRequest> GallerionStandinClient::requestsOf(
    gallerion_standin::Role role) {
    std::vector<gallerion_standin::RecordedRequest> found;
    for (auto& request : standin->requests()) {
        if (request.role == role) found.push_back(std::move(request));
    }
    return found;
}

}  // namespace apptest
