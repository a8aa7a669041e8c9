/*
 * Collects the category tree over many requests and publishes it only when complete. sendRequest
 * starts a run with the top-level list; the collector turns each answer into further queued
 * addresses, which startQueued sends while slots are free. When the collector has nothing pending,
 * finish builds the tree and emits finished(). The running flag, shared by all the steps, is what
 * makes late answers and repeated failures harmless, so each way to end a run must clear it before
 * emitting.
 */
#include "gallerion/request_categories.h"

#include "gallerion/category_collector.h"
#include "gallerion/network_request.h"
#include "gallerion/service_addresses.h"
#include "gallerion/styled_json.h"
#include "gallerion/token_scope.h"

#include <brindlex/log.h>

#include <json/reader.h>

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

namespace Gallerion {

namespace {

constexpr std::chrono::milliseconds kNoTimeout(0);

// Parses a reply body with comments allowed; false, with what was read in
// `value`, when it is no JSON.
bool parseBody(const QByteArray& body, Json::Value& value) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(body.constData(), body.constData() + body.size(), &value, &errors);
}

}  // namespace

class RequestCategories::Private {
public:
    Private(RequestCategories* q, QNetworkAccessManager& manager) : q(q), manager(manager) {}

    // The requests have no parent, so retiring them here is what gets them deleted.
    ~Private() {
        retire(topLevel);
        for (NetworkRequest* request : perCategory) retire(request);
    }

    // Lets a request go: nothing it still reports arrives, and it is deleted
    // on the event loop (it may be emitting now).
    static void retire(NetworkRequest* request) {
        // Disconnecting also cuts the link to fail(), so a retired request cannot end a later run.
        request->disconnect();
        request->deleteLater();
    }

    // Sends the requests of the announced categories, as many at a time as
    // allowed.
    void startQueued() {
        // The running flag is tested again each round because a get can fail before it returns,
        // which ends the run inside this loop. With 40 addresses queued and no request out, the
        // first call sends 16, and each reply then frees a slot.
        while (running && perCategory.size() < kMaxConcurrentRequests && collector.hasQueued()) {
            const QUrl url(QString::fromStdString(collector.takeQueued()));
            QNetworkRequest request;
            try {
                // Queued addresses come from the service's replies. One that lies off the API
                // throws here and ends the whole run, before the token is sent to it.
                request = authorizedApiRequest(url, token);
            } catch (const std::exception& e) {
                BRINDLEX_LOG_ERROR << e.what() << std::endl;
                q->fail();
                return;
            }
            auto* category = new NetworkRequest(manager);
            QObject::connect(category, &NetworkRequest::replyReceived, q,
                             &RequestCategories::categoryReceived);
            QObject::connect(category, &NetworkRequest::failed, q, &RequestCategories::fail);
            // Listed before it is sent: should get fail at once, fail() finds the request in the
            // list and retires it.
            perCategory.push_back(category);
            category->get(request, kNoTimeout);
        }
    }

    void makeTopLevelRequest() {
        topLevel = new NetworkRequest(manager);
        QObject::connect(topLevel, &NetworkRequest::replyReceived, q,
                         &RequestCategories::topLevelCategoriesReceived);
        QObject::connect(topLevel, &NetworkRequest::failed, q, &RequestCategories::fail);
    }

    RequestCategories* const q;
    QNetworkAccessManager& manager;
    // True from sendRequest until finish or fail ends the run.
    bool running = false;
    // Kept for the whole run, as the category requests are sent long after sendRequest has
    // returned.
    AccessToken token;
    // Replaced when a run starts while it is still busy (with the request of
    // an ended run, or emitting its reply), so that a request of an ended run
    // never reports into the next.
    NetworkRequest* topLevel = nullptr;
    std::vector<NetworkRequest*> perCategory;
    CategoryCollector collector;
    // Replaced only by finish, so readers keep the last complete tree while a run is under way.
    Category root;
};

RequestCategories::RequestCategories(QNetworkAccessManager& manager)
    : d(std::make_unique<Private>(this, manager)) {
    // Made up front so that topLevel is never null; sendRequest asks it isBusy() without a check.
    d->makeTopLevelRequest();
}

RequestCategories::~RequestCategories() = default;

const Category& RequestCategories::categories() const { return d->root; }

void RequestCategories::sendRequest(AccessToken accessToken) {
    BRINDLEX_LOG_INFO << "Requesting Gallerion categories" << std::endl;
    if (d->running) {
        BRINDLEX_LOG_ERROR << "Request already running" << std::endl;
        // Ends the run already under way with failed() and starts no new one; the caller has to
        // send again.
        fail();
        return;
    }
    // Set before anything is sent, since fail() emits failed() only while this is true and the
    // first request may fail at once.
    d->running = true;
    d->token = accessToken;
    d->collector.reset();
    if (d->topLevel->isBusy()) {
        // Still running for an ended run, or emitting its reply now.
        Private::retire(d->topLevel);
        d->makeTopLevelRequest();
    }
    requestTopLevelCategories();
}

void RequestCategories::fail() {
    // One of these may be emitting the very signal that led here, so they are retired and not
    // deleted directly.
    for (NetworkRequest* request : d->perCategory) Private::retire(request);
    d->perCategory.clear();
    if (d->running) {
        // Cleared before the signal, so a receiver can start a new run from failed() and a second
        // failure of this run stays silent.
        d->running = false;
        emit failed();
    }
}

void RequestCategories::finish() {
    try {
        // If building throws, the assignment does not happen and the earlier tree stays.
        d->root = buildCategoryTree(std::string(), d->collector.flatList());
        BRINDLEX_LOG_INFO << "Categories treed" << std::endl;
        d->running = false;
        emit finished();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void RequestCategories::requestTopLevelCategories() {
    try {
        // Needs no check of the address, unlike the category requests: it is built from the API
        // root itself.
        d->topLevel->get(
            d->token.authorizedRequest(QUrl(apiBaseUrl() + QStringLiteral("categories"))),
            kNoTimeout);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void RequestCategories::topLevelCategoriesReceived(QNetworkReply& reply) {
    // The top-level request is not cancelled when a run fails, so its answer can still arrive
    // afterwards.
    if (!d->running) return;
    try {
        Json::Value value;
        if (!parseBody(reply.readAll(), value)) {
            BRINDLEX_LOG_ERROR << "Invalid JSON: " << loggedJson(value) << std::endl;
            fail();
            return;
        }
        processCategoryArray(value);
        // processCategoryArray may already have ended the run through fail(); without the test of
        // the flag, finish could follow a failure.
        if (d->running && d->collector.pending() == 0) {
            // An empty top-level list: nothing more will arrive.
            BRINDLEX_LOG_INFO << "Categories received" << std::endl;
            finish();
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void RequestCategories::categoryReceived(QNetworkReply& reply) {
    // All category requests share this slot, so the sender tells which one answered.
    auto* request = qobject_cast<NetworkRequest*>(sender());
    const auto found = std::find(d->perCategory.begin(), d->perCategory.end(), request);
    if (!d->running || found == d->perCategory.end()) return;  // of an ended run
    try {
        // Taken off the list first, which frees its slot for startQueued below. retire only
        // schedules the deletion, so the reply, still held by the request, can be read afterwards.
        d->perCategory.erase(found);
        Private::retire(request);
        Json::Value value;
        if (!parseBody(reply.readAll(), value)) {
            BRINDLEX_LOG_ERROR << "Invalid JSON: " << loggedJson(value) << std::endl;
            fail();
            return;
        }
        std::string error;
        if (!d->collector.addCategory(value, error)) {
            BRINDLEX_LOG_ERROR << error << std::endl;
            fail();
            return;
        }
        // The count decides the next step: 0 builds the tree, 3 sends more if a slot is free, and
        // -1 counts as a failure.
        if (d->collector.pending() == 0) {
            BRINDLEX_LOG_INFO << "Categories received" << std::endl;
            finish();
        } else if (d->collector.pending() < 0) {
            fail();
        } else {
            d->startQueued();
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void RequestCategories::processCategoryArray(const Json::Value& array) {
    std::string error;
    if (!d->collector.addList(array, error)) {
        BRINDLEX_LOG_ERROR << error << std::endl;
        fail();
        return;
    }
    d->startQueued();
}

}  // namespace Gallerion
