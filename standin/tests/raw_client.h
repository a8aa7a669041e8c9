#pragma once

#include <testsupport/json.h>
#include <testsupport/wait.h>

#include <json/value.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace standin::testing {

// A test's end of a connection to the stand-in: writes raw text and reads
// line-delimited JSON documents, without any of the suite's framing code.
class RawClient {
public:
    // Connects to 127.0.0.1:port; throws std::runtime_error on failure.
    explicit RawClient(int port);
    // Connects to a local socket path.
    explicit RawClient(const std::string& unixPath);
    ~RawClient();

    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    void sendRaw(const std::string& bytes);
    // Sends a request and returns its id (ids count up from 1).
    int request(const std::string& method, const Json::Value& params = Json::objectValue);
    void notification(const std::string& method, const Json::Value& params = Json::objectValue);

    // The next document, parsed; throws std::runtime_error when none arrives
    // in time or the connection ends.
    Json::Value next(std::chrono::milliseconds timeout = testsupport::kGenerousTimeout);
    // Sends the stand-in's sentinel request and reads its answer: true when
    // nothing else arrived before it (and nothing read earlier is kept), so
    // everything the stand-in sent so far has been seen. A document that came
    // first is kept for next, reply and nextNotification.
    bool nothingElseArrived();
    // True when the stand-in closed the connection within the time.
    bool closedWithin(std::chrono::milliseconds time);
    // Reads until the reply to `id`; notifications read on the way are kept
    // for nextNotification.
    Json::Value reply(int id, std::chrono::milliseconds timeout = testsupport::kGenerousTimeout);
    // Sends a request and returns its "result"; throws when it is an error.
    Json::Value call(const std::string& method, const Json::Value& params = Json::objectValue);
    // The next notification (of that method, if given), skipping others.
    Json::Value nextNotification(const std::string& method = "",
                                 std::chrono::milliseconds timeout = testsupport::kGenerousTimeout);

    // Sizes of the reads that delivered bytes so far.
    const std::vector<std::size_t>& readSizes() const { return readSizes_; }

private:
    bool fill(std::chrono::milliseconds timeout);
    bool popLine(std::string& line);

    int fd_ = -1;
    int nextId_ = 1;
    bool eof_ = false;
    std::string buffer_;
    std::vector<Json::Value> stash_;
    std::vector<std::size_t> readSizes_;
};

// A readable file named cube.zaziv for the methods that read their input
// ("print", "slice", "print_to_file"); made once per test program.
const std::string& inputFile();

using testsupport::compactJson;
using testsupport::parseJson;

}  // namespace standin::testing
