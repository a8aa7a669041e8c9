/*
 * Implements global memory blocks on malloc, and an IStream that reads and writes one of them in
 * place. Once a stream has grown a block, the block's size is its capacity, while the stream keeps
 * its own count of the bytes in use. On its last release the stream frees the block if it was told
 * to; otherwise the block stays with the caller. Only the stream's reference count is atomic: no
 * lock guards the data or the position.
 */
#include <winlayer/stream.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

struct GlobalBlock {
    char* data = nullptr;
    std::size_t size = 0;
    int locks = 0;
};

HGLOBAL GlobalAlloc(UINT, std::size_t size) {
    GlobalBlock* block = new (std::nothrow) GlobalBlock;
    // An empty block still gets one byte, since malloc(0) may return null and would look like a
    // failure.
    if (block) block->data = static_cast<char*>(std::malloc(size ? size : 1));
    if (!block || !block->data) {
        delete block;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    block->size = size;
    return block;
}

void* GlobalLock(HGLOBAL block) {
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL block) {
    if (!block || block->locks == 0) {
        SetLastError(block ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The last unlock also returns FALSE, with ERROR_SUCCESS set to tell it from an error: after
    // two locks, the unlocks give TRUE, then FALSE.
    if (--block->locks > 0) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

std::size_t GlobalSize(HGLOBAL block) { return block ? block->size : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
    if (block) {
        std::free(block->data);
        delete block;
    }
    return nullptr;
}

namespace {

// A stream over a global block; writes past the end grow the block by at
// least half its size, so copying a job in small pieces costs linear time.
class MemoryStream final : public IStream {
public:
    MemoryStream(HGLOBAL block, bool deleteOnRelease, std::size_t size)
        : block_(block), deleteOnRelease_(deleteOnRelease), size_(size) {}

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IUnknown::iid || riid == IStream::iid) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
        // A seek may leave the position past the end; the test keeps the unsigned subtraction from
        // wrapping.
        const std::size_t available = position_ < size_ ? size_ - position_ : 0;
        const std::size_t count = std::min<std::size_t>(size, available);
        if (count) std::memcpy(buffer, block_->data + position_, count);
        position_ += count;
        if (read) *read = static_cast<ULONG>(count);
        return count == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override {
        if (written) *written = 0;
        const std::size_t end = position_ + size;
        if (end > block_->size) {
            // With a full 100-byte block, writing 10 more bytes needs 110 but takes 150; writing
            // 80 more takes exactly 180.
            std::size_t capacity = std::max(end, block_->size + block_->size / 2);
            char* grown = static_cast<char*>(std::realloc(block_->data, capacity));
            if (!grown) {
                // A failed realloc leaves the old data intact, so the bare need can still be
                // tried; if that fails too, the stream is unchanged.
                capacity = end;
                grown = static_cast<char*>(std::realloc(block_->data, capacity));
            }
            if (!grown) return E_OUTOFMEMORY;
            // The data may have moved, so a pointer taken with GlobalLock before a growing write
            // must be fetched again.
            block_->data = grown;
            block_->size = capacity;
        }
        // Fills the gap left by a seek past the end: with 10 bytes in use and the position at 15,
        // bytes 10 to 14 become zero.
        if (position_ > size_) std::memset(block_->data + size_, 0, position_ - size_);
        if (size) std::memcpy(block_->data + position_, buffer, size);
        position_ = end;
        size_ = std::max(size_, end);
        if (written) *written = size;
        return S_OK;
    }

    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override {
        LONGLONG base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                base = 0;
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(position_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(size_);
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        // A negative move is added first and then tested, as it can't overflow a base of zero or
        // more; a positive one is held against the maximum before the sum.
        if ((move < 0 && base + move < 0) ||
            (move > 0 && base > std::numeric_limits<LONGLONG>::max() - move)) {
            return STG_E_INVALIDFUNCTION;
        }
        position_ = static_cast<std::size_t>(base + move);
        if (position) *position = position_;
        return S_OK;
    }

private:
    // Private, so that other code has to end the stream through Release.
    ~MemoryStream() {
        if (deleteOnRelease_) GlobalFree(block_);
    }

    // Starts at one: this reference goes to the creator, who needs no AddRef.
    std::atomic<ULONG> references_{1};
    HGLOBAL block_;
    bool deleteOnRelease_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    std::size_t size = 0;
    if (block) {
        size = block->size;
    } else {
        block = GlobalAlloc(GMEM_FIXED, 0);
        if (!block) return E_OUTOFMEMORY;
        // The caller passed no block to free, so the stream must own this one whatever was asked.
        deleteOnRelease = TRUE;
    }
    MemoryStream* made = new (std::nothrow) MemoryStream(block, deleteOnRelease != FALSE, size);
    if (!made) return E_OUTOFMEMORY;
    *stream = made;
    return S_OK;
}

void* CoTaskMemAlloc(std::size_t size) { return std::malloc(size ? size : 1); }

void CoTaskMemFree(void* memory) { std::free(memory); }
