#include "service_fixture.h"

#include <testsupport/qt/wait.h>

namespace test {

ServiceFixture::ServiceFixture(standin::Scenario scenario)
    : standin(std::move(scenario)), service(std::make_unique<brindlex::BrindlexQt>()) {}

// The client goes first, so that it is torn down while its server is still running.
ServiceFixture::~ServiceFixture() {
    service.reset();
    standin.stop();
}

void ServiceFixture::connect() { service->connectToDaemon(*standin.clientAddress()); }

bool ServiceFixture::sentinel() { return testsupport::qt::sentinelRoundTrip(service->jsonRpc()); }

Json::Value ServiceFixture::job(int id, const char* state, const char* conclusion) {
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["name"] = "job " + std::to_string(id);
    job["state"] = state;
    // Without a conclusion the key is left out before completeJob sees the object, not set to
    // null.
    if (conclusion != nullptr) job["conclusion"] = conclusion;
    return standin::Scenario::completeJob(job, "job");
}

}  // namespace test
