#pragma once

#include <gallerion_standin/server.h>

#include "thing_store.h"
#include "web_forms.h"

#include <httplib.h>

#include <array>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gallerion_standin {

// A request as the routes see it: the received request and what the stand-in
// worked out of it.
struct Call {
    const httplib::Request& request;
    Role role;
    std::string path;                    // for the API: below the API base, without a trailing "/"
    std::vector<std::string> wildcards;  // the parts "*" of the route matched
    std::string user;                    // for the API: whose token it carries
    std::string body;                    // the request's body (not of a multipart form)
    const Server::Upload* upload = nullptr;  // a multipart form's parts
};

class Server::Private {
public:
    Private(Scenario scenario, Options options);
    ~Private();

    void start();
    void stop();

    // One request of a role: recorded, then answered by a rule or a route.
    void handle(Role role, const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader* contentReader);
    void answerNormally(Call& call, httplib::Response& response);
    static void drop(const httplib::Request& request, httplib::Response& response);
    static void applyRule(const Rule& rule, httplib::Response& response);
    // Takes the first rule matching; false when none does.
    bool takeRule(Role role, const std::string& method, const std::string& path, Rule& rule);
    // Waits for release(name); false when the server stops first.
    bool waitForRelease(const std::string& name);

    std::string url(Role role) const;
    std::vector<std::pair<std::string, std::string>> markers() const;
    Json::Value served(const Json::Value& value) const { return withMarkers(value); }
    Json::Value withMarkers(const Json::Value& value) const;

    // Site (site_routes.cpp).
    void site(Call& call, httplib::Response& response);
    void loginPage(Call& call, httplib::Response& response);
    void login(Call& call, httplib::Response& response);
    void authorize(Call& call, httplib::Response& response);
    void accessToken(Call& call, httplib::Response& response);
    // Users' pictures (avatar_routes.cpp).
    static bool isAvatarPath(const std::string& path);
    void avatar(Call& call, httplib::Response& response);

    // API (api_routes.cpp).
    void api(Call& call, httplib::Response& response);
    void me(Call& call, httplib::Response& response);
    void user(Call& call, httplib::Response& response);
    void document(Call& call, httplib::Response& response);
    // Things and their files (thing_routes.cpp).
    void createThing(Call& call, httplib::Response& response);
    void getThing(Call& call, httplib::Response& response);
    void updateThing(Call& call, httplib::Response& response);
    void publishThing(Call& call, httplib::Response& response);
    void deleteThing(Call& call, httplib::Response& response);
    void announceFile(Call& call, httplib::Response& response);
    void completeFile(Call& call, httplib::Response& response);
    static void jsonAnswer(httplib::Response& response, int status, const Json::Value& body);
    static void jsonError(httplib::Response& response, int status, const std::string& message);

    // Storage and catalogue (storage_routes.cpp, catalogue_routes.cpp).
    void storage(Call& call, httplib::Response& response);
    void catalogue(Call& call, httplib::Response& response);

    std::string issueToken(const std::string& userName);

    struct Listener {
        std::unique_ptr<httplib::Server> http;
        std::thread thread;
        int port = 0;
    };

    const Scenario scenario;
    const Options options;
    std::array<Listener, 4> listeners;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool stopping = false;
    std::vector<RecordedRequest> records;
    std::vector<Rule> rules;
    std::set<std::string> released;
    std::map<std::string, int> held;
    std::map<std::string, std::string> sessions;  // cookie value → user
    struct Code {
        std::string client, user;
    };
    std::map<std::string, Code> codes;
    std::vector<IssuedToken> tokens;
    std::vector<Upload> uploadRecords;
    ThingStore things;
};

}  // namespace gallerion_standin
