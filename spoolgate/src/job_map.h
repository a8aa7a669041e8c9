#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "monitor_records.h"

namespace MS3DPrintMonitorRecords {

// The job of each port, safe to use from several threads at once: a fixed
// number of buckets, each with its own lock. Entries are never removed, so
// a found entry stays valid; its fields are changed through the map.
class JobMap {
public:
    explicit JobMap(std::size_t buckets = 8);
    JobMap(const JobMap&) = delete;
    JobMap& operator=(const JobMap&) = delete;

    // Sets the port's entry (making it when missing).
    void store(PortRecord* port, int jobId);
    // Null when the port has never had an entry.
    JobEntry* find(PortRecord* port);
    // Job id 0, port null, not done.
    void reset(PortRecord* port);
    // Marks the first entry with that job id done; false when there is none.
    bool markDone(int jobId);

private:
    struct Bucket {
        std::mutex mutex;
        std::unordered_map<PortRecord*, JobEntry> entries;
    };
    Bucket& bucketOf(PortRecord* port);

    std::vector<Bucket> buckets_;
};

}  // namespace MS3DPrintMonitorRecords
