#pragma once

#include <cstddef>

#include <winlayer/unknown.h>

// Byte streams and the movable memory blocks behind memory streams.

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

// A stream of bytes with a position. Read gives fewer bytes than asked for
// only at the end (S_FALSE when nothing more comes, or a failure code).
struct IStream : IUnknown {
    static constexpr GUID iid{
        0x552A4AE5, 0xD9AF, 0x4BEE, {0x86, 0x3D, 0xCB, 0xD3, 0xC6, 0xAF, 0xCD, 0x79}};
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
    virtual HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) = 0;

protected:
    ~IStream() = default;
};

// A memory block handed between owners (a "global" block).
struct GlobalBlock;
using HGLOBAL = GlobalBlock*;
constexpr UINT GMEM_FIXED = 0;

// A block of `size` bytes (left as they come); null with the last error
// ERROR_NOT_ENOUGH_MEMORY when there is no room.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
// The block's bytes; each lock is undone by one GlobalUnlock.
void* GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with the last error
// ERROR_SUCCESS when this was the last lock, and FALSE with
// ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Frees the block; returns null.
HGLOBAL GlobalFree(HGLOBAL block);
constexpr DWORD ERROR_NOT_LOCKED = 158;

// A stream over a memory block that grows as bytes are written past its end.
// With a null block it makes an empty one. With `deleteOnRelease` the stream
// frees the block when its last reference goes.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);

// Memory handed across an interface, freed by the receiver.
void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* memory);
