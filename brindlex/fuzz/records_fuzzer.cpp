// Builds printer, job and port records from arbitrary JSON. Only the
// exceptions the records promise may escape: std::invalid_argument from a
// job's state or conclusion text, std::runtime_error from the port reader.

#include <brindlex/log.h>
#include <brindlex/port.h>

#include <json/reader.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "job_private.h"
#include "printer_private.h"

namespace {

bool setUp() {
    // Entries go through the whole formatting path but are not kept.
    static std::unique_ptr<brindlex::Log> sink(brindlex::createOnDiskLog("/dev/null"));
    brindlex::Log::setGlobalLogThreshold(brindlex::Log::SPAM);
    brindlex::Log::setGlobalLog(sink.get(), brindlex::Log::NO_FLUSH);
    return true;
}

void feed(const Json::Value& json) {
    brindlex::Printer printer(brindlex::MachineName("fuzz"));
    brindlex::PrinterPrivate::of(printer).updateFromJson(json);
    brindlex::PrinterPrivate::of(printer).updateFromJson(json);
    (void)printer.isConnected();

    brindlex::Job job(1);
    try {
        brindlex::JobPrivate::of(job).updateFromJson(json);
    } catch (const std::invalid_argument&) {
    }
    brindlex::ScanPointCloud points;
    brindlex::JobPrivate::parsePointCloud(points, json);

    try {
        brindlex::Port port(json);
        (void)brindlex::to_string(port);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUp();
    (void)ready;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value json;
    std::string errors;
    const char* text = reinterpret_cast<const char*>(data);
    try {
        if (!reader->parse(text, text + size, &json, &errors)) {
            return 0;
        }
    } catch (const Json::Exception&) {
        // Nesting beyond the reader's depth limit: not a record.
        return 0;
    }
    feed(json);
    // Members of an object are records too: a "getprinters" reply is an
    // object or array of them.
    if (json.isObject() || json.isArray()) {
        for (const Json::Value& member : json) {
            feed(member);
        }
    }
    return 0;
}
