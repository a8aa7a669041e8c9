/*
 * Gathers stream output in a 64 KiB buffer and hands it to a file descriptor. Every write to the
 * descriptor passes through writeAll, which keeps the first error and counts the bytes written.
 */
#include "file_descriptor_buffer.h"

#include <cerrno>

#include <unistd.h>

namespace LibZaziv {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}  // namespace

FileDescriptorBuffer::FileDescriptorBuffer() : buffer_(kBufferSize) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// Bytes still buffered are dropped, so flush first; the error and the byte count carry over.
void FileDescriptorBuffer::attach(int fd) {
    fd_ = fd;
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool FileDescriptorBuffer::writeAll(const char* data, std::size_t count) {
    // The first error sticks: later writes fail without touching the descriptor.
    if (error_ != 0) return false;
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    while (count > 0) {
        const ssize_t n = ::write(fd_, data, count);
        if (n < 0) {
            // A signal arrived before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        if (n == 0) {
            error_ = EIO;
            return false;
        }
        data += n;
        count -= static_cast<std::size_t>(n);
        written_ += static_cast<uint64_t>(n);
    }
    return true;
}

bool FileDescriptorBuffer::flushBuffer() {
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    // Resetting the pointers leaves the bytes themselves in place for writeAll.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return pending == 0 || writeAll(buffer_.data(), pending);
}

FileDescriptorBuffer::int_type FileDescriptorBuffer::overflow(int_type c) {
    if (!flushBuffer()) return traits_type::eof();
    // Called with eof, this is a plain flush with no character to store.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize FileDescriptorBuffer::xsputn(const char* data, std::streamsize count) {
    const std::size_t room = static_cast<std::size_t>(epptr() - pptr());
    const std::size_t n = static_cast<std::size_t>(count);
    // At most 65536 bytes fit, so the int cast for pbump cannot overflow.
    if (n <= room) {
        traits_type::copy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return count;
    }
    // Large blocks go straight to the file after what is buffered.
    if (!flushBuffer() || !writeAll(data, n)) return 0;
    return count;
}

int FileDescriptorBuffer::sync() { return flushBuffer() ? 0 : -1; }

}  // namespace LibZaziv
