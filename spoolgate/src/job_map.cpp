/*
 * Keeps one job entry per port in a fixed set of separately locked buckets. A port's pointer is
 * hashed to pick its bucket, so store, find and reset lock just that one, while markDone has only
 * a job id to go by and searches bucket after bucket, holding one lock at a time.
 */
#include "job_map.h"

namespace MS3DPrintMonitorRecords {

// Zero becomes one because bucketOf divides by the bucket count.
JobMap::JobMap(std::size_t buckets) : buckets_(buckets ? buckets : 1) {}

JobMap::Bucket& JobMap::bucketOf(PortRecord* port) {
    return buckets_[std::hash<PortRecord*>()(port) % buckets_.size()];
}

void JobMap::store(PortRecord* port, int jobId) {
    Bucket& bucket = bucketOf(port);
    std::lock_guard<std::mutex> lock(bucket.mutex);
    JobEntry& entry = bucket.entries[port];
    entry.jobId = jobId;
    entry.port = port;
    entry.done.store(false);
}

JobEntry* JobMap::find(PortRecord* port) {
    Bucket& bucket = bucketOf(port);
    std::lock_guard<std::mutex> lock(bucket.mutex);
    auto found = bucket.entries.find(port);
    return found == bucket.entries.end() ? nullptr : &found->second;
}

void JobMap::reset(PortRecord* port) {
    Bucket& bucket = bucketOf(port);
    std::lock_guard<std::mutex> lock(bucket.mutex);
    auto found = bucket.entries.find(port);
    if (found == bucket.entries.end()) return;
    // The entry is blanked rather than erased, which keeps pointers returned by find valid.
    found->second.jobId = 0;
    found->second.port = nullptr;
    found->second.done.store(false);
}

bool JobMap::markDone(int jobId) {
    for (Bucket& bucket : buckets_) {
        std::lock_guard<std::mutex> lock(bucket.mutex);
        for (auto& entry : bucket.entries) {
            if (entry.second.jobId == jobId) {
                entry.second.done.store(true);
                return true;
            }
        }
    }
    return false;
}

}  // namespace MS3DPrintMonitorRecords
