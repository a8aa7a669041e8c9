#pragma once

#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

namespace brindlex {

// The process-wide log. Every component writes its entries through
// Log::appendToGlobalLog (most conveniently through the BRINDLEX_LOG macros
// below) and ends each entry with a line end that flushes (std::endl).
//
// An entry is collected per thread and written whole, under the log's lock,
// when the caller flushes it, so entries from several threads never mix.
class Log {
public:
    enum Severity : int { ERROR = 0, INFO = 1, SPAM = 2 };

    // Second argument of setGlobalLog: FLUSH hands the entries the outgoing
    // log kept over to the incoming one; any other value skips that.
    enum Flush : int { FLUSH = 0, NO_FLUSH = 1 };

    // One entry's header. The two texts are not copied: they must outlive
    // the entry (pass the compiler's constant strings).
    struct Metadata {
        Metadata(Severity severity, const char* file, const char* function, unsigned int line,
                 std::int64_t time);

        Severity severity;
        const char* file;
        const char* function;
        unsigned int line;
        std::int64_t time;
    };

    // An output stream without buffer: it accepts and discards everything.
    class NullStream : public std::ostream {
    public:
        NullStream();
    };

    virtual ~Log();

    // Starts one entry and returns the stream the caller writes its message
    // to. Entries above the global threshold get a discarding stream.
    virtual std::ostream& append(const Metadata& metadata) = 0;

    // Hands the entries this log kept over to another log. Does nothing here.
    virtual void flushTo(Log* other);

    static std::ostream& appendToGlobalLog(const Metadata& metadata);

    // Installs a log as the global one; the caller keeps ownership of both
    // the new and the outgoing log. A null log is refused with an error entry.
    static void setGlobalLog(Log* log, Flush flush);
    // The log installed now (never null).
    static Log* globalLog();

    static void setGlobalLogThreshold(Severity threshold);
    static Severity globalLogThreshold();

    // True when an entry of this severity passes the threshold.
    static bool isLogged(Severity severity);

protected:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The discarding stream of the calling thread.
    static std::ostream& nullStream();
};

// The name of a severity: "error", "info" or "spam"; any other value raises
// std::runtime_error "Invalid severity type".
std::string severityName(Log::Severity severity);

// A new log that writes to the file at the path, replacing its contents. The
// caller owns it. Raises std::runtime_error "Failed to open log file <path>".
Log* createOnDiskLog(const std::string& path);

}  // namespace brindlex

// Use as: BRINDLEX_LOG_INFO << "Connected to " << address << std::endl;
// The message is not even formatted when the entry is above the threshold.
#define BRINDLEX_LOG(severity)                                                              \
    if (!::brindlex::Log::isLogged(severity)) {                                             \
    } else                                                                                  \
        ::brindlex::Log::appendToGlobalLog(::brindlex::Log::Metadata(                       \
            (severity), __FILE__, __PRETTY_FUNCTION__, static_cast<unsigned int>(__LINE__), \
            static_cast<std::int64_t>(::std::time(nullptr))))

#define BRINDLEX_LOG_ERROR BRINDLEX_LOG(::brindlex::Log::ERROR)
#define BRINDLEX_LOG_INFO BRINDLEX_LOG(::brindlex::Log::INFO)
#define BRINDLEX_LOG_SPAM BRINDLEX_LOG(::brindlex::Log::SPAM)
