#include <testsupport/standin.h>

#include <utility>

namespace testsupport {

Standin::Standin(standin::Scenario scenario, Transport transport) : server_(std::move(scenario)) {
    if (transport == Transport::Tcp) {
        server_.start("tcp:127.0.0.1:0");
    } else {
        folder_ = std::make_unique<TempDir>("suite-standin");
        server_.start("unix:" + folder_->filePath("service.socket"));
    }
    const standin::ListenAddress listening = server_.address();
    address_ = listening.kind == standin::ListenAddress::Kind::Tcp
                   ? "tcp:127.0.0.1:" + std::to_string(listening.port)
                   : "unix:" + listening.path;
}

Standin::Standin(Transport transport) : Standin(standin::Scenario::defaults(), transport) {}

Standin::~Standin() { server_.stop(); }

std::string Standin::address() const { return address_; }

std::unique_ptr<brindlex::Address> Standin::clientAddress() const {
    return brindlex::Address::parse(address_);
}

// folder_ is set for the local transport alone, so it also tells the two apart.
int Standin::port() const { return folder_ ? 0 : server_.port(); }

namespace {

std::vector<int> idsOf(const Json::Value& ids) {
    std::vector<int> out;
    for (const Json::Value& id : ids) {
        out.push_back(id.asInt());
    }
    return out;
}

}  // namespace

std::vector<int> Standin::alivePointClouds() const {
    return idsOf(server_.serviceObjects()["point_clouds"]);
}

std::vector<int> Standin::aliveMeshes() const { return idsOf(server_.serviceObjects()["meshes"]); }

void Standin::stop() { server_.stop(); }

// Uses the stored address, so clients that know it can connect again after a stop.
void Standin::start() { server_.start(address_); }

}  // namespace testsupport
