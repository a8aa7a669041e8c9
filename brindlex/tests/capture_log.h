#pragma once

#include <brindlex/log.h>

#include <sstream>
#include <string>
#include <vector>

// Installs itself as the global log for its lifetime and collects the
// messages of the entries, for checks on what was logged. Single thread only.
class CaptureLog : public brindlex::Log {
public:
    CaptureLog() {
        previousThreshold_ = globalLogThreshold();
        setGlobalLogThreshold(SPAM);
        setGlobalLog(this, NO_FLUSH);
    }

    ~CaptureLog() override {
        setGlobalLog(parking(), NO_FLUSH);
        setGlobalLogThreshold(previousThreshold_);
    }

    std::ostream& append(const Metadata& metadata) override {
        if (!isLogged(metadata.severity)) return nullStream();
        stream_ << kSeparator << severityName(metadata.severity) << ' ';
        return stream_;
    }

    // The entries as "severity message", without the closing line end.
    std::vector<std::string> entries() const {
        std::vector<std::string> result;
        std::string text = stream_.str();
        std::size_t start = 0;
        while ((start = text.find(kSeparator, start)) != std::string::npos) {
            std::size_t end = text.find(kSeparator, start + 1);
            std::string entry = text.substr(
                start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            if (!entry.empty() && entry.back() == '\n') entry.pop_back();
            result.push_back(entry);
            start = start + 1;
        }
        return result;
    }

    // True when some entry starts with the text (after its severity).
    bool logged(const std::string& prefix) const {
        for (const std::string& entry : entries()) {
            if (entry.compare(entry.find(' ') + 1, prefix.size(), prefix) == 0) return true;
        }
        return false;
    }

    std::size_t count() const { return entries().size(); }

    void clear() { stream_.str(std::string()); }

private:
    static constexpr char kSeparator = '\x1e';

    static brindlex::Log* parking() {
        static CaptureParking log;
        return &log;
    }

    // Where the global log points between tests: discards everything.
    class CaptureParking : public brindlex::Log {
    public:
        std::ostream& append(const Metadata&) override { return nullStream(); }
    };

    std::ostringstream stream_;
    Severity previousThreshold_;
};
