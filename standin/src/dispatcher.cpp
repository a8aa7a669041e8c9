/*
 * Answers the documents that clients send: each is parsed, split if it is a batch, and its
 * messages go to the control commands, a scripted answer or the service model. documentReceived()
 * holds state_.mutex throughout, so documents from different poll threads are handled one at a
 * time. handleMessage() checks a message and picks its path; handleControl() and respond() build
 * the reply. An empty optional means that nothing is sent, as for notifications and silent
 * answers.
 */
#include "dispatcher.h"

#include "service_state.h"
#include "wire.h"

namespace standin {

namespace {

using Clock = std::chrono::steady_clock;

ServiceFault invalidRequest() {
    return ServiceFault(kInvalidRequest, "InvalidRequestError", "invalid request");
}

bool isControl(const std::string& method) { return method.rfind(kControlPrefix, 0) == 0; }

}  // namespace

Dispatcher::Dispatcher(ServiceState& state, ControlContext& controls)
    : state_(state), controls_(controls) {}

void Dispatcher::documentReceived(const std::shared_ptr<ClientConnection>& connection,
                                  const std::string& text) {
    std::unique_lock<std::mutex> lock(state_.mutex);
    if (!state_.running) {
        return;
    }
    Json::Value document;
    const bool parsed = wire::parse(text, document);
    // Every document counts, even a control call or one that cannot be parsed, and a batch counts
    // once. With a count of 2 the first document is handled as usual and the second closes the
    // connection.
    if (connection->countReceived()) {
        // The document that reaches the drop count is logged, not answered.
        if (parsed && document.isObject() && document["method"].isString() &&
            !isControl(document["method"].asString())) {
            state_.log.add(connection->number(), document["method"].asString(),
                           document.get("params", Json::Value()),
                           document.get("id", Json::Value()));
        }
        connection->close();
        return;
    }
    std::optional<Json::Value> reply;
    if (!parsed) {
        reply = wire::error(Json::Value(), ServiceFault(kParseError, "ParseError", "parse error"));
    } else if (document.isObject()) {
        reply = handleMessage(connection, document, false);
    } else if (document.isArray() && !document.empty()) {
        Json::Value replies(Json::arrayValue);
        // Elements are handled in order, and those without a reply are left out. If none replies,
        // nothing is sent, not even an empty array.
        for (const auto& element : document) {
            if (auto r = handleMessage(connection, element, true)) {
                replies.append(*r);
            }
        }
        if (!replies.empty()) {
            reply = replies;
        }
    } else {
        reply = wire::error(Json::Value(), invalidRequest());
    }
    if (reply) {
        // The reply is queued before the flush below, so notifications still waiting at that point
        // follow it.
        connection->send(wire::compact(*reply));
    }
    state_.flushNotifications();
}

std::optional<Json::Value> Dispatcher::handleMessage(
    const std::shared_ptr<ClientConnection>& connection, const Json::Value& message, bool inBatch) {
    if (!message.isObject()) {
        return wire::error(Json::Value(), invalidRequest());
    }
    const Json::Value id = message.get("id", Json::Value());
    const bool versionOk = message["jsonrpc"].isString() && message["jsonrpc"].asString() == "2.0";
    if (versionOk && !message.isMember("method") &&
        (message.isMember("result") || message.isMember("error"))) {
        // The stand-in asks nothing, so a reply has nobody waiting for it.
        return std::nullopt;
    }
    const Json::Value& paramsMember = message["params"];
    // An id may be null, a string or an integer that fits an int. A message that fails these
    // checks gets an error reply even without an id.
    if (!versionOk || !message["method"].isString() ||
        !(paramsMember.isNull() || paramsMember.isObject() || paramsMember.isArray()) ||
        !(id.isNull() || id.isInt() || id.isString())) {
        return wire::error(id, invalidRequest());
    }
    const std::string method = message["method"].asString();
    const bool isRequest = message.isMember("id") && !id.isNull();
    // Absent params reach the service as an empty object, while the log below records them as
    // null.
    const Json::Value params =
        message.isMember("params") ? paramsMember : Json::Value(Json::objectValue);

    // Control calls leave here, so they are neither logged nor given a scripted answer.
    if (isControl(method)) {
        return handleControl(method, params, id, isRequest);
    }

    state_.log.add(connection->number(), method, message.get("params", Json::Value()), id);

    const Answer answer = state_.takeAnswer(method);
    if (answer.kind == Answer::Kind::Silent) {
        return std::nullopt;
    }
    // A delay postpones the model call as well: with delay_ms 250 the service acts and replies 250
    // ms from now. The weak pointer does not keep the connection alive; if it has gone by then,
    // the call still runs and only the reply is dropped. In a batch the delay is ignored, as the
    // replies go out together.
    if (answer.delayMs > 0 && !inBatch) {
        const auto due = Clock::now() + std::chrono::milliseconds(answer.delayMs);
        std::weak_ptr<ClientConnection> weak = connection;
        state_.tasks.emplace(due, [this, weak, method, params, id, isRequest, answer] {
            const auto reply = respond(method, params, id, isRequest, answer);
            if (auto c = weak.lock(); c && reply) {
                c->send(wire::compact(*reply));
            }
            state_.flushNotifications();
        });
        state_.wakeSimulation();
        return std::nullopt;
    }
    return respond(method, params, id, isRequest, answer);
}

std::optional<Json::Value> Dispatcher::handleControl(const std::string& method,
                                                     const Json::Value& params,
                                                     const Json::Value& id, bool isRequest) {
    std::optional<Json::Value> reply;
    try {
        // The control runs even for a notification; only its reply is withheld at the end. A
        // ServiceFault is caught first and keeps its own code, while other exceptions, such as
        // std::invalid_argument, are reported as invalid params.
        reply = wire::success(id, runControl(controls_, method, params));
    } catch (const ServiceFault& fault) {
        reply = wire::error(id, fault);
    } catch (const std::exception& e) {
        reply = wire::error(id, ServiceFault(kInvalidParams, "ControlError", e.what()));
    }
    return isRequest ? reply : std::nullopt;
}

std::optional<Json::Value> Dispatcher::respond(const std::string& method, const Json::Value& params,
                                               const Json::Value& id, bool isRequest,
                                               const Answer& answer) {
    Json::Value result;
    try {
        switch (answer.kind) {
            case Answer::Kind::Result:
                result = answer.result;
                break;
            case Answer::Kind::Error:
                // Thrown so that a scripted error takes the same way out as a fault of the
                // service, including the silence towards notifications.
                throw ServiceFault(answer.code, answer.errorName, answer.message, answer.extraData);
            default:
                // Silent answers ended in handleMessage(), so this case serves calls with no
                // scripted result or error.
                const auto now = Clock::now();
                const bool found = state_.model->call(method, params, now, result);
                state_.rescheduleSimulation(now);
                // Flushing here puts the notifications ahead of the reply, which is sent only
                // after this function has returned.
                if (state_.model->takeNotifyBeforeReply()) {
                    state_.flushNotifications();
                }
                if (!found) {
                    throw ServiceFault(kMethodNotFound, "MethodNotFoundError",
                                       "method not found: " + method);
                }
                break;
        }
    } catch (const ServiceFault& fault) {
        return isRequest ? std::optional<Json::Value>(wire::error(id, fault)) : std::nullopt;
    } catch (const std::exception& e) {
        const ServiceFault fault(kServiceError, "InternalError", e.what());
        return isRequest ? std::optional<Json::Value>(wire::error(id, fault)) : std::nullopt;
    }
    return isRequest ? std::optional<Json::Value>(wire::success(id, result)) : std::nullopt;
}

}  // namespace standin
