#pragma once

#include <standin/answer.h>
#include <standin/listen_address.h>
#include <standin/request_record.h>
#include <standin/scenario.h>
#include <standin/write_mode.h>

#include <json/value.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace standin {

// The stand-in of the background service: serves JSON-RPC 2.0 on loopback,
// answers the service methods from a simulated set of machines, ports and
// jobs, sends the service's notifications, and obeys test controls. Every
// control is reachable both through these member functions (in-process
// fixture) and through the "standin." control methods on the socket.
//
// Thread-safe: every member function may be called from any thread.
class Server {
public:
    explicit Server(Scenario scenario = Scenario::defaults());
    ~Server();

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Starts listening and simulating. Throws std::runtime_error when the
    // address cannot be served (in use, not loopback, bad path).
    void start(const ListenAddress& address);
    void start(const std::string& address) { start(ListenAddress::parse(address)); }
    // Closes every connection and the listener; also done by the destructor.
    void stop();

    // The address being served, with the real port when port 0 was asked.
    ListenAddress address() const;
    int port() const;

    // Sends a notification to every open connection now.
    void notify(const std::string& method, const Json::Value& params);
    // Answers `method` as told from now on (replacing an earlier answer).
    void setAnswer(const std::string& method, const Answer& answer);
    // Answers `method` with an error reply carrying that error name.
    void refuse(const std::string& method, const std::string& errorName = "RefusedByTestError",
                const std::string& message = "refused by the test");
    void clearAnswers();
    void setWriteMode(const WriteMode& mode);
    // Every open connection (and every later one) is closed once it has
    // received `received` more documents (the last one is neither handled nor
    // answered) or written `sent` more; 0 switches a count off.
    void dropAfter(int received, int sent);
    // While refusing, nothing listens on the address.
    void setRefuseConnections(bool refuse);
    // How many bytes may wait to be sent to one client before its connection
    // is dropped (default 64 MiB), for connections accepted from now on.
    void setSendQueueLimit(std::size_t bytes);
    // The next `times` jobs that `method` starts (every one when negative)
    // conclude with `conclusion` ("ENDED", "FAILED" or "CANCELED"): after
    // their passes, or, with beforeReply, at once, the job's notifications
    // then reaching the client before the call's reply.
    void setJobOutcome(const std::string& method, const std::string& conclusion,
                       bool beforeReply = false, int times = 1);
    // While held, the jobs that `method` starts from then on move only when
    // stepJob() says so, so that a test sees every step whatever the load of
    // the machine.
    void holdJobs(const std::string& method, bool held = true);
    // Moves the held job one step on (its "jobchanged", or its conclusion
    // after the last step); returns whether it still runs. Throws
    // std::invalid_argument for an unknown, ended or unheld job.
    bool stepJob(int id);
    // Ports come and go as if plugged in or out.
    void attachPort(const Json::Value& port);
    void detachPort(const std::string& portName);
    // A desktop scanner plugged in at run time on a port of its own
    // (record as in a scenario's "scanners", see Scenario::completeScanner;
    // sends "port_attached") and unplugged again by its port's name (sends
    // "port_detached"; its running jobs fail). Throw std::invalid_argument
    // for a bad record, a name in use or an unknown port.
    void attachScanner(const Json::Value& scanner);
    void detachScanner(const std::string& portName);
    // Printers and jobs as tests push them: a printer record added (or
    // replacing the one of its name) with "printeradded"; members merged into
    // a printer's record with "printerchanged"; an attached printer unplugged
    // with "printerremoved"; a job added with "jobadded" that only these
    // calls (and a cancel) move on; members merged into a job with
    // "jobchanged". Throw std::invalid_argument for bad records, names, ids.
    void addPrinter(const Json::Value& printer);
    void changePrinter(const std::string& name, const Json::Value& members);
    void removePrinter(const std::string& name);
    void addJob(const Json::Value& job);
    void changeJob(int id, const Json::Value& members);

    // The latest requests, oldest first: at most `records` are kept
    // (default 10,000, at least 1); older ones give way.
    void setRequestLogLimit(std::size_t records);
    std::vector<RequestRecord> requests() const;
    void clearRequests();
    // Waits until a request for `method` has been received (or any request
    // when `method` is empty) and returns the latest such record; throws
    // std::runtime_error after the time-out.
    RequestRecord waitForRequest(const std::string& method,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

    // The current records, as "getprinters", "getjobs" and "getports" give them.
    Json::Value printers() const;
    Json::Value jobs() const;
    Json::Value ports() const;
    // The scanners plugged in, as the stand-in keeps them: [{"port_name",
    // "machine_name", "connected", "name", "firmware_version",
    // "user_calibration", "lasers", "turntable_angle", "exposure",
    // "camera_device_path"}, ...]; empty before start.
    Json::Value scanners() const;
    // The point clouds and meshes alive in the service (made and not
    // destroyed): {"point_clouds": [id, ...], "meshes": [id, ...]}, ids
    // ascending; empty lists before start.
    Json::Value serviceObjects() const;
    int openConnections() const;

    // Runs a control method ("standin.answer", ...) as if received on the
    // socket; returns its result or throws std::invalid_argument.
    Json::Value control(const std::string& method, const Json::Value& params);

    // The names of the service methods it answers, in name order.
    static std::vector<std::string> methodNames();

    class Private;

private:
    std::shared_ptr<Private> d;
};

}  // namespace standin
