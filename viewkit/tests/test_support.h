#pragma once

#include <brindlex/log.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QVector3D>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace viewkit_test {

// One application object for the whole test program, never destroyed: the
// widgets and GL contexts of the tests may outlive any fixture.
inline QApplication& app() {
    static int argc = 1;
    static char name[] = "viewkit_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Each coordinate of `actual` within `tolerance` of `expected`.
inline void expectNear(const QVector3D& actual, const QVector3D& expected,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// Collects the entries written to the global log while it is installed.
class CapturingLog : public brindlex::Log {
public:
    CapturingLog() { brindlex::Log::setGlobalLog(this, brindlex::Log::NO_FLUSH); }
    ~CapturingLog() override { brindlex::Log::setGlobalLog(&discard(), brindlex::Log::NO_FLUSH); }

    std::ostream& append(const Metadata& metadata) override {
        std::lock_guard<std::mutex> lock(mutex_);
        severities_.push_back(metadata.severity);
        entries_.push_back(std::make_unique<std::ostringstream>());
        return *entries_.back();
    }

    std::vector<std::string> entries() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& e : entries_) texts.push_back(e->str());
        return texts;
    }

    std::vector<std::string> entriesContaining(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& e : entries()) {
            if (e.find(part) != std::string::npos) found.push_back(e);
        }
        return found;
    }

private:
    // Where entries go once a capture ends.
    class DiscardingLog : public brindlex::Log {
    public:
        std::ostream& append(const Metadata&) override { return nullStream(); }
    };
    static DiscardingLog& discard() {
        static DiscardingLog log;
        return log;
    }

    mutable std::mutex mutex_;
    std::vector<brindlex::Log::Severity> severities_;
    std::vector<std::unique_ptr<std::ostringstream>> entries_;
};

}  // namespace viewkit_test
