#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace layerscope {

// Offers a fresh block to the kernel for huge pages and has it supply the
// block's pages in one call rather than on a fault per page; hints, which
// may do nothing.
void populateBlock(void* p, size_t size);

// A growing array kept in blocks of 2^BlockBits elements. Appending never
// moves what is stored once a block is full, so the array needs no spare
// capacity and no copy while it grows: memory stays within one block of what
// it holds. The first block starts small and doubles until it is full size,
// so that a small array stays small. Blocks of a megabyte or more are laid
// on 2 MB boundaries, offered for huge pages and filled with pages in one
// call as they are made: a page fault is dear, on a virtual machine above all,
// and reading hundreds of megabytes would otherwise take tens of thousands.
template <typename T, unsigned BlockBits>
class ChunkedArray {
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "blocks are raw memory");

public:
    static constexpr size_t kBlockSize = size_t(1) << BlockBits;

    ChunkedArray() = default;
    ChunkedArray(ChunkedArray&& other) noexcept { *this = std::move(other); }
    ChunkedArray& operator=(ChunkedArray&& other) noexcept {
        if (this == &other) return *this;
        blocks_ = std::move(other.blocks_);
        size_ = other.size_;
        capacity_ = other.capacity_;
        firstBytes_ = other.firstBytes_;
        other.blocks_.clear();
        other.size_ = other.capacity_ = other.firstBytes_ = 0;
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void push_back(const T& value) { append() = value; }
    // A new last element, left for the caller to fill.
    T& append() {
        if (size_ == capacity_) grow();
        return blocks_.back().get()[size_++ & (kBlockSize - 1)];
    }

    const T& operator[](size_t i) const {
        return blocks_[i >> BlockBits].get()[i & (kBlockSize - 1)];
    }
    T& operator[](size_t i) { return blocks_[i >> BlockBits].get()[i & (kBlockSize - 1)]; }
    const T& back() const { return (*this)[size_ - 1]; }

    // Empties the array but keeps its first block for what comes next.
    void clear() {
        if (blocks_.size() > 1) {
            blocks_.resize(1);
            capacity_ = kBlockSize;
        }
        size_ = 0;
    }

    // Appends other's elements from `from` on, a run of memory at a time.
    template <unsigned OtherBits>
    void append(const ChunkedArray<T, OtherBits>& other, size_t from) {
        size_t i = from;
        while (i < other.size()) {
            const size_t b = i >> OtherBits;
            const size_t inBlock = i & (other.kBlockSize - 1);
            size_t n = other.blockLength(b) - inBlock;
            if (size_ == capacity_) grow();
            n = std::min(n, capacity_ - size_);
            T* to = &blocks_.back().get()[size_ & (kBlockSize - 1)];
            std::memcpy(to, other.block(b) + inBlock, n * sizeof(T));
            size_ += n;
            i += n;
        }
    }

    // The elements [b * kBlockSize, b * kBlockSize + blockLength(b)) lie
    // side by side in memory.
    size_t blockCount() const { return blocks_.size(); }
    const T* block(size_t b) const { return blocks_[b].get(); }
    size_t blockLength(size_t b) const {
        return b + 1 < blocks_.size() ? kBlockSize : size_ - b * kBlockSize;
    }

    // Heap bytes held, blocks and block table included.
    size_t memoryBytes() const {
        const size_t full = blocks_.empty() ? 0 : blocks_.size() - 1;
        return firstBytes_ + full * allocationSize(kBlockSize) + blocks_.capacity() * sizeof(Block);
    }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    using Block = std::unique_ptr<T, Free>;

    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr size_t kFirstCapacity = kBlockSize < 1024 ? kBlockSize : 1024;

    static constexpr bool huge(size_t elements) { return elements * sizeof(T) >= kHugePage / 2; }
    static constexpr size_t allocationSize(size_t elements) {
        return huge(elements) ? (elements * sizeof(T) + kHugePage - 1) / kHugePage * kHugePage
                              : elements * sizeof(T);
    }

    static Block allocate(size_t elements) {
        const size_t bytes = allocationSize(elements);
        void* p = huge(elements) ? std::aligned_alloc(kHugePage, bytes) : std::malloc(bytes);
        if (!p) throw std::bad_alloc();
        if (huge(elements)) populateBlock(p, bytes);
        return Block(static_cast<T*>(p));
    }

    void grow() {
        if (capacity_ < kBlockSize) {
            // The first block doubles; what it holds moves once per doubling.
            const size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
            Block first = allocate(capacity);
            if (size_ > 0) std::memcpy(first.get(), blocks_[0].get(), size_ * sizeof(T));
            if (blocks_.empty()) {
                blocks_.push_back(std::move(first));
            } else {
                blocks_[0] = std::move(first);
            }
            capacity_ = capacity;
            firstBytes_ = allocationSize(capacity);
            return;
        }
        // The block table grows by doubling like any vector; it holds one
        // pointer per block, which is negligible beside the blocks.
        Block block = allocate(kBlockSize);
        blocks_.push_back(std::move(block));
        capacity_ += kBlockSize;
    }

    std::vector<Block> blocks_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    size_t firstBytes_ = 0;
};

}  // namespace layerscope
