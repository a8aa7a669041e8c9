/*
 * Repeats a connection attempt from a timer until one succeeds. wait() is both the caller's entry
 * point and the timer's slot: a failure restarts the timer, a success sets the flag that makes
 * later calls return at once.
 */
#include "core/wait_for_brindlex.h"

#include <brindlex/address.h>
#include <brindlex/brindlex.h>
#include <brindlex/log.h>

#include <QTimer>

#include <exception>

class WaitForBrindlex::Private {
public:
    brindlex::Brindlex* client;
    std::string address;
    int attempts = 0;
    bool connected = false;
    QTimer timer;
};

WaitForBrindlex::WaitForBrindlex(brindlex::Brindlex* client, const std::string& address,
                                 QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    d->client = client;
    d->address = address;
    // Single shot: the next delay starts only after an attempt has failed, and a success leaves no
    // timer running.
    d->timer.setSingleShot(true);
    d->timer.setInterval(500);
    connect(&d->timer, &QTimer::timeout, this, &WaitForBrindlex::wait);
}

WaitForBrindlex::~WaitForBrindlex() = default;

const brindlex::Brindlex* WaitForBrindlex::client() const { return d->client; }

const std::string& WaitForBrindlex::address() const { return d->address; }

bool WaitForBrindlex::hasConnected() const { return d->connected; }

void WaitForBrindlex::wait() {
    if (d->connected) return;
    try {
        // Parsing sits inside the try, so an exception from it counts as a failed attempt too.
        const std::unique_ptr<brindlex::Address> address = brindlex::Address::parse(d->address);
        d->client->connectToDaemon(*address);
        d->connected = true;
    } catch (const std::exception& e) {
        ++d->attempts;
        BRINDLEX_LOG_INFO << "Connection attempt " << d->attempts << "failed: " << e.what()
                          << std::endl;
        d->timer.start();
    }
}
