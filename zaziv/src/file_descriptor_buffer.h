#pragma once

#include <cstdint>
#include <streambuf>
#include <vector>

namespace LibZaziv {

// An output stream buffer over an open file descriptor. Keeps the system's
// error number of the first failed write, so a caller can say why saving
// failed; after a failure nothing more is written.
class FileDescriptorBuffer : public std::streambuf {
public:
    FileDescriptorBuffer();
    FileDescriptorBuffer(const FileDescriptorBuffer&) = delete;
    FileDescriptorBuffer& operator=(const FileDescriptorBuffer&) = delete;

    // Starts writing to `fd` (not owned); -1 detaches.
    void attach(int fd);
    // 0 while every write succeeded.
    int error() const { return error_; }
    // Bytes handed to the system so far.
    uint64_t written() const { return written_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool flushBuffer();
    bool writeAll(const char* data, std::size_t count);

    int fd_ = -1;
    int error_ = 0;
    uint64_t written_ = 0;
    std::vector<char> buffer_;
};

}  // namespace LibZaziv
