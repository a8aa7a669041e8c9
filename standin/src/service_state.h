#pragma once

#include "connection_set.h"
#include "request_log.h"
#include "service_model.h"
#include "wire.h"

#include <standin/answer.h>
#include <standin/scenario.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace standin {

// What the dispatcher, the test controls and the simulation thread share,
// all behind one lock: the simulated service, the answers set by tests, the
// request log and the work due later. Members are used with `mutex` held.
class ServiceState {
public:
    using Clock = std::chrono::steady_clock;

    ServiceState(Scenario scenario, ConnectionSet& connections)
        : scenario(std::move(scenario)),
          answers(this->scenario.answers),
          connections(connections) {}

    mutable std::mutex mutex;
    Scenario scenario;
    // Present while the stand-in runs.
    std::unique_ptr<ServiceModel> model;
    std::map<std::string, Answer> answers;
    RequestLog log;
    // Work due later (delayed answers), run by the simulation thread.
    std::multimap<Clock::time_point, std::function<void()>> tasks;
    ConnectionSet& connections;

    // The answer a test set for this call of `method` (the normal behaviour
    // when none), used up when it was for a number of calls.
    Answer takeAnswer(const std::string& method) {
        const auto it = answers.find(method);
        if (it == answers.end()) {
            return Answer();
        }
        Answer answer = it->second;
        if (it->second.times > 0 && --it->second.times == 0) {
            answers.erase(it);
        }
        return answer;
    }

    // Sends the notifications the model collected to every connection.
    void flushNotifications() {
        for (const auto& n : model->takeNotifications()) {
            connections.broadcast(wire::compact(wire::notification(n.method, n.params)));
        }
    }

    // Makes the simulation thread look again at its deadlines.
    void wakeSimulation() {
        wakeRequested = true;
        simulationWake.notify_all();
    }
    // Wakes the simulation thread when a call made a step due before it
    // would wake by itself.
    void rescheduleSimulation(Clock::time_point now) {
        if (model->nextDue(now) < simulationDue) {
            wakeSimulation();
        }
    }

    std::condition_variable simulationWake;
    bool wakeRequested = false;
    // When the simulation thread wakes by itself next; min() while it runs.
    Clock::time_point simulationDue = Clock::time_point::min();
    bool running = false;
    bool stopping = false;
};

}  // namespace standin
