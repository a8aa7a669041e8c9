#include "service_fixture.h"

#include <brindlex/tcp_address.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace test {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

ServiceFixture::ServiceFixture(standin::Scenario scenario)
    : server(std::move(scenario)), service(std::make_unique<brindlex::BrindlexQt>()) {
    server.start("tcp:127.0.0.1:0");
}

ServiceFixture::~ServiceFixture() {
    service.reset();
    server.stop();
}

void ServiceFixture::connect() {
    service->connectToDaemon(brindlex::TcpAddress("127.0.0.1", server.port()));
}

Json::Value ServiceFixture::job(int id, const char* state, const char* conclusion) {
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["name"] = "job " + std::to_string(id);
    job["state"] = state;
    if (conclusion != nullptr) job["conclusion"] = conclusion;
    return standin::Scenario::completeJob(job, "job");
}

}  // namespace test
