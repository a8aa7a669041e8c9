#include "layerscope/gcode_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gcode_line.h"
#include "gcode_reading.h"
#include "layerscope/gcode_parser.h"
#include "toolpath_builder.h"

namespace layerscope {
namespace {

[[noreturn]] void fail(const std::string& name, int error) {
    throw std::runtime_error("Cannot read " + name + ": " + std::strerror(error));
}

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}

uint64_t regularFileSize(int fd, const std::string& name, bool* regular) {
    struct stat info;
    if (::fstat(fd, &info) != 0) fail(name, errno);
    // A folder opens but cannot be read; say so plainly.
    if (S_ISDIR(info.st_mode)) fail(name, EISDIR);
    *regular = S_ISREG(info.st_mode);
    return *regular ? uint64_t(info.st_size) : 0;
}

Toolpath readInOrder(int fd, const std::string& name, uint64_t total, size_t pieceSize,
                     const ReadProgress& progress, const std::atomic<bool>* cancel) {
    std::unique_ptr<char[]> piece(new char[pieceSize]);
    GcodeParser parser;
    uint64_t done = 0;
    while (!cancelled(cancel)) {
        const ssize_t n = ::read(fd, piece.get(), pieceSize);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(name, errno);
        }
        if (n == 0) break;
        parser.parse(piece.get(), size_t(n));
        done += uint64_t(n);
        if (progress) progress(done, std::max(total, done));
    }
    return parser.finish();
}

// Reads [from, from + size) or up to the end of the file; returns the bytes
// read.
size_t readAt(int fd, const std::string& name, char* buffer, uint64_t from, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, buffer + got, size - got, off_t(from + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(name, errno);
        }
        if (n == 0) break;
        got += size_t(n);
    }
    return got;
}

// Piece k holds the lines that start in [k * size, (k + 1) * size): its
// first line starts after the first line end at or after k * size - 1, and
// its last line is read to its end beyond the piece, as far as a line may be
// long. A line that starts in one piece and runs on for more than that is
// known to be too long without reading it all. The piece's lines go to
// use() a slice at a time, through `lines`.
template <typename Use>
void tokenizePiece(int fd, const std::string& name, uint64_t fileSize, size_t pieceSize, size_t k,
                   std::vector<char>& buffer, std::vector<GcodeLine>& lines, LineCounts& counts,
                   Use use) {
    const uint64_t begin = uint64_t(k) * pieceSize;
    const uint64_t ownEnd = std::min(begin + pieceSize, fileSize);
    const uint64_t from = k == 0 ? 0 : begin - 1;
    const uint64_t to = std::min(fileSize, ownEnd + GcodeParser::kMaxLineLength + 1);
    buffer.resize(size_t(to - from) + 1);
    const size_t n = readAt(fd, name, buffer.data(), from, size_t(to - from));
    const bool atEnd = from + n >= fileSize || n < size_t(to - from);
    char* const text = buffer.data();
    const char* const textEnd = text + n;
    const char* const own = text + std::min<uint64_t>(ownEnd - from, n);

    const char* p = text;
    if (k > 0) {
        const char* nl = static_cast<const char*>(std::memchr(text, '\n', size_t(own - text)));
        if (!nl) return;
        p = nl + 1;
    }
    if (p >= own) return;
    // The line holding the piece's last byte ends the piece.
    const char* last = own - 1;
    const char* nl = static_cast<const char*>(std::memchr(last, '\n', size_t(textEnd - last)));
    if (nl) {
        tokenizeInSlices(p, nl + 1, lines, counts, use);
    } else if (atEnd) {
        buffer[n] = '\n';
        tokenizeInSlices(p, textEnd + 1, lines, counts, use);
    } else {
        const char* before = static_cast<const char*>(memrchr(p, '\n', size_t(last - p)));
        if (before) tokenizeInSlices(p, before + 1, lines, counts, use);
        ++counts.lines;
        ++counts.tooLong;
    }
}

Toolpath readInPieces(int fd, const std::string& name, uint64_t fileSize,
                      const PieceReading& reading, const ReadProgress& progress,
                      const std::atomic<bool>* cancel) {
    const size_t pieceSize = reading.pieceSize;
    const size_t pieceCount = size_t((fileSize + pieceSize - 1) / pieceSize);
    // Pieces taken apart but not yet followed wait here; the workers stay at
    // most this many pieces ahead.
    const size_t window = size_t(reading.workers) * 2;

    struct Slot {
        ToolpathBuilder::Piece piece;
        LineCounts counts;
        std::string error;
        bool ready = false;
    };
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextPiece = 0;
    size_t followed = 0;
    bool stop = false;
    // The positioning modes after the last piece followed, which the pieces
    // taken next are assumed to start in.
    std::atomic<uint8_t> modes{ToolpathBuilder().modes()};

    auto work = [&] {
        std::vector<char> buffer;
        std::vector<GcodeLine> lines;
        for (;;) {
            size_t k;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] {
                    return stop || nextPiece >= pieceCount || nextPiece < followed + window;
                });
                if (stop || nextPiece >= pieceCount) return;
                k = nextPiece++;
            }
            Slot& slot = slots[k % window];
            slot.counts = LineCounts();
            try {
                ToolpathBuilder::startPiece(modes.load(std::memory_order_relaxed), slot.piece);
                tokenizePiece(fd, name, fileSize, pieceSize, k, buffer, lines, slot.counts,
                              [&slot](const std::vector<GcodeLine>& slice) {
                                  ToolpathBuilder::buildPiece(slice.data(), slice.size(),
                                                              slot.piece);
                              });
            } catch (const std::exception& e) {
                slot.error = e.what();
            }
            std::lock_guard<std::mutex> lock(mutex);
            slot.ready = true;
            changed.notify_all();
        }
    };

    std::vector<std::thread> workers;
    // Stops and joins the workers however this function is left.
    struct Join {
        std::vector<std::thread>& threads;
        std::mutex& mutex;
        std::condition_variable& changed;
        bool& stop;
        ~Join() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stop = true;
            }
            changed.notify_all();
            for (std::thread& t : threads) t.join();
        }
    } join{workers, mutex, changed, stop};
    for (unsigned i = 0; i < reading.workers; ++i) workers.emplace_back(work);

    ToolpathBuilder builder;
    // A piece that cannot be joined as built is taken apart again, whole.
    std::vector<char> buffer;
    std::vector<GcodeLine> slice, all;
    for (size_t k = 0; k < pieceCount && !cancelled(cancel); ++k) {
        Slot& slot = slots[k % window];
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return slot.ready; });
        }
        if (!slot.error.empty()) throw std::runtime_error(slot.error);
        builder.join(slot.piece, [&]() -> const std::vector<GcodeLine>& {
            all.clear();
            LineCounts counted;
            tokenizePiece(fd, name, fileSize, pieceSize, k, buffer, slice, counted,
                          [&all](const std::vector<GcodeLine>& lines) {
                              all.insert(all.end(), lines.begin(), lines.end());
                          });
            return all;
        });
        builder.count(slot.counts);
        modes.store(builder.modes(), std::memory_order_relaxed);
        {
            std::lock_guard<std::mutex> lock(mutex);
            slot.ready = false;
            followed = k + 1;
        }
        changed.notify_all();
        if (progress) progress(std::min<uint64_t>(uint64_t(k + 1) * pieceSize, fileSize), fileSize);
    }
    return builder.finish();
}

class File {
public:
    explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) fail(path, errno);
    }
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

PieceReading defaultPieceReading(unsigned long long fileSize) {
    PieceReading reading;
    // Threads pay off from a few pieces on; one is kept for following the
    // nozzle, which only the calling thread does.
    if (fileSize >= 4 * reading.pieceSize) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        reading.workers = std::min(4u, std::max(1u, cores - 1));
    }
    return reading;
}

Toolpath readGcodeDescriptor(int fd, const std::string& name, const PieceReading& reading,
                             const ReadProgress& progress, const std::atomic<bool>* cancel) {
    bool regular = false;
    const uint64_t size = regularFileSize(fd, name, &regular);
#ifdef POSIX_FADV_SEQUENTIAL
    if (regular) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    if (!regular || reading.workers == 0 || size == 0) {
        return readInOrder(fd, name, size, reading.pieceSize, progress, cancel);
    }
    return readInPieces(fd, name, size, reading, progress, cancel);
}

Toolpath readGcodeFile(const std::string& path, const ReadProgress& progress,
                       const std::atomic<bool>* cancel) {
    File file(path);
    bool regular = false;
    const uint64_t size = regularFileSize(file.fd(), path, &regular);
    return readGcodeDescriptor(file.fd(), path, defaultPieceReading(size), progress, cancel);
}

}  // namespace layerscope
