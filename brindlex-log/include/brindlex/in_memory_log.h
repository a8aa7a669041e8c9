#pragma once

#include <memory>

#include <brindlex/log.h>

namespace brindlex {

// A log that keeps its entries in memory until they are handed over to
// another log with flushTo. The global log is one of these until a program
// installs its own.
class InMemoryLog : public Log {
public:
    InMemoryLog();
    ~InMemoryLog() override;

    std::ostream& append(const Metadata& metadata) override;

    // Replays every kept entry, oldest first, into the other log; the other
    // log writes its own header and applies the threshold in force now. The
    // entries stay here.
    void flushTo(Log* other) override;

    // The number of entries kept.
    std::size_t size() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
