#include "zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <zaziv/io_error.h>

#include "file_head.h"

namespace LibZaziv {

namespace {

void skipEntry(const char* message, std::vector<std::string>* skipped, std::string name) {
    std::cerr << message << std::flush;
    if (skipped) skipped->push_back(std::move(name));
}

// Reads the current entry into `data`, trusting its declared size only as an
// upper bound that has already been checked against the limits.
bool readCurrentEntry(unzFile zip, uint64_t declaredSize, std::vector<char>* data) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    constexpr std::size_t kChunk = 1 << 20;
    // Room for a usual mesh at once; larger entries grow as their data comes.
    data->reserve(static_cast<std::size_t>(std::min<uint64_t>(declaredSize + 1, 64u << 20)));
    bool ok = true;
    uint64_t total = 0;
    while (ok) {
        // Ask for one byte beyond the declared size to notice a longer entry.
        const uint64_t wanted = std::min<uint64_t>(kChunk, declaredSize + 1 - total);
        const std::size_t at = data->size();
        data->resize(at + static_cast<std::size_t>(wanted));
        const int got = unzReadCurrentFile(zip, data->data() + at, static_cast<unsigned>(wanted));
        if (got < 0) {
            ok = false;
            break;
        }
        data->resize(at + static_cast<std::size_t>(got));
        total += static_cast<uint64_t>(got);
        if (total > declaredSize) ok = false;
        if (got == 0) break;
    }
    // Closing checks the entry's checksum once all of it was read.
    const int closed = unzCloseCurrentFile(zip);
    return ok && total == declaredSize && closed == UNZ_OK;
}

// General-purpose flag bit 11: the entry name is UTF-8.
constexpr uLong kUtf8NameFlag = 1u << 11;

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF)
// with at least one byte beyond ASCII.
bool isNonAsciiUtf8(const std::string& text) {
    bool wide = false;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        wide = true;
        std::size_t length;
        unsigned long code;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kLeast[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
            return false;
        }
        i += length;
    }
    return wide;
}

// A file image in memory for the zip writer.
struct MemoryFile {
    std::vector<char> bytes;
    uint64_t position = 0;
    bool failed = false;
};

voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    if (file->position >= file->bytes.size()) return 0;
    const uLong count =
        static_cast<uLong>(std::min<uint64_t>(size, file->bytes.size() - file->position));
    std::memcpy(buffer, file->bytes.data() + file->position, count);
    file->position += count;
    return count;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    try {
        const uint64_t end = file->position + size;
        if (end > file->bytes.size()) file->bytes.resize(static_cast<std::size_t>(end));
        std::memcpy(file->bytes.data() + file->position, buffer, size);
        file->position = end;
        return size;
    } catch (const std::bad_alloc&) {
        file->failed = true;
        return 0;
    }
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->position;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryFile* file = static_cast<MemoryFile*>(stream);
    uint64_t base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            base = 0;
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            base = file->position;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            base = file->bytes.size();
            break;
        default:
            return -1;
    }
    const uint64_t target = base + offset;
    if (target > file->bytes.size()) return -1;
    file->position = target;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf) { return 0; }

int ZCALLBACK memoryError(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->failed ? 1 : 0;
}

// Whether the file is a zip container without any entry: only its end
// record (with an optional comment). The zip reader refuses to open those.
bool isEmptyZip(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // The end record is 22 bytes plus a comment of at most 65535 bytes.
    constexpr long kLongest = 22 + 65535;
    std::vector<unsigned char> tail;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        if (size >= 22 && size <= kLongest && std::fseek(file, 0, SEEK_SET) == 0) {
            tail.resize(static_cast<std::size_t>(size));
            if (std::fread(tail.data(), 1, tail.size(), file) != tail.size()) tail.clear();
        }
    }
    std::fclose(file);
    if (tail.size() < 22) return false;
    auto u16 = [&tail](std::size_t at) { return unsigned{tail[at]} | unsigned{tail[at + 1]} << 8; };
    // Nothing may stand before the end record of an empty container.
    const bool signature = tail[0] == 'P' && tail[1] == 'K' && tail[2] == 5 && tail[3] == 6;
    return signature && u16(8) == 0 && u16(10) == 0 && 22 + u16(20) == tail.size();
}

// The system's reason why a file cannot be read, or 0 when it can (and so
// is simply no zip file).
int whyUnreadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info;
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    ::close(fd);
    return folder ? EISDIR : 0;
}

}  // namespace

ZipEntries readZipEntries(const std::string& path, const ZipReadLimits& limits,
                          std::vector<std::string>* skipped) {
    // A file that cannot be a zip file is not handed to the zip reader.
    const FileHead head = readFileHead(path);
    if (head.read && !canBeZip(head)) throw IOError(IOError::kOpenForReadFailed, path);
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        if (isEmptyZip(path)) throw IOError(IOError::kZipFileEmpty, path);
        throw IOError(IOError::kOpenForReadFailed, path, whyUnreadable(path));
    }
    if (unzGoToFirstFile(zip) != UNZ_OK) {
        unzClose(zip);
        throw IOError(IOError::kZipFileEmpty, path);
    }
    ZipEntries entries;
    uint64_t total = 0;
    std::vector<char> name;
    try {
        do {
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
                skipEntry("Error opening zip entry; skipping", skipped, std::string());
                continue;
            }
            name.assign(info.size_filename + 1, '\0');
            if (unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()),
                                        nullptr, 0, nullptr, 0) != UNZ_OK) {
                skipEntry("Error opening zip entry; skipping", skipped, std::string());
                continue;
            }
            const uint64_t size = info.uncompressed_size;
            std::string entryName(name.data(), info.size_filename);
            std::vector<char> data;
            if (size > limits.maxEntrySize ||
                size > limits.maxTotalSize - std::min(total, limits.maxTotalSize) ||
                !readCurrentEntry(zip, size, &data)) {
                skipEntry("Error reading zip entry; skipping", skipped, std::move(entryName));
                continue;
            }
            total += size;
            entries[std::move(entryName)] = std::move(data);
        } while (unzGoToNextFile(zip) == UNZ_OK);
    } catch (...) {
        unzClose(zip);
        throw;
    }
    unzClose(zip);
    return entries;
}

struct ZipWriter::Private {
    MemoryFile file;
    zlib_filefunc64_def functions;
    zipFile zip = nullptr;
    bool failed = false;
};

ZipWriter::ZipWriter() : d(new Private) {
    d->functions.zopen64_file = memoryOpen;
    d->functions.zread_file = memoryRead;
    d->functions.zwrite_file = memoryWrite;
    d->functions.ztell64_file = memoryTell;
    d->functions.zseek64_file = memorySeek;
    d->functions.zclose_file = memoryClose;
    d->functions.zerror_file = memoryError;
    d->functions.opaque = &d->file;
    d->zip = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &d->functions);
    d->failed = d->zip == nullptr;
}

ZipWriter::~ZipWriter() {
    if (d->zip) zipClose(d->zip, nullptr);
}

bool ZipWriter::addEntry(const std::string& name, const char* data, std::size_t size) {
    return openEntry(name, size, Z_DEFAULT_COMPRESSION) && writeEntry(data, size) && closeEntry();
}

bool ZipWriter::openEntry(const std::string& name, std::size_t size, int level) {
    if (d->failed) return false;
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    const std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local)) {
        info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
        info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    }
    // Room for the entry compressed to half its size, taken at once rather
    // than grown and copied step by step as it is written (at least doubled,
    // so that many entries stay linear); more comes if needed.
    std::vector<char>& bytes = d->file.bytes;
    const std::size_t wanted = static_cast<std::size_t>(d->file.position) + size / 2 + 4096;
    if (wanted > bytes.capacity()) {
        try {
            bytes.reserve(std::max(wanted, 2 * bytes.capacity()));
        } catch (const std::bad_alloc&) {
        }
    }
    const int zip64 = size >= 0xffffffffu ? 1 : 0;
    // Names beyond ASCII are marked as UTF-8 when they are, so other zip
    // tools show them as they are; other bytes stay unmarked.
    const uLong flags = isNonAsciiUtf8(name) ? kUtf8NameFlag : 0;
    if (zipOpenNewFileInZip4_64(d->zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, level, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, flags, zip64) != ZIP_OK) {
        d->failed = true;
        return false;
    }
    return true;
}

bool ZipWriter::writeEntry(const char* data, std::size_t size) {
    // The writer takes at most an unsigned int at a time.
    constexpr std::size_t kChunk = 1u << 30;
    for (std::size_t done = 0; done < size && !d->failed;) {
        const std::size_t count = std::min(kChunk, size - done);
        if (zipWriteInFileInZip(d->zip, data + done, static_cast<unsigned>(count)) != ZIP_OK) {
            d->failed = true;
        }
        done += count;
    }
    if (d->file.failed) d->failed = true;
    return !d->failed;
}

bool ZipWriter::closeEntry() {
    if (zipCloseFileInZip(d->zip) != ZIP_OK) d->failed = true;
    if (d->file.failed) d->failed = true;
    return !d->failed;
}

bool ZipWriter::finish(const std::string& comment, std::vector<char>* bytes) {
    if (!d->zip) return false;
    const int closed = zipClose(d->zip, comment.c_str());
    d->zip = nullptr;
    if (closed != ZIP_OK || d->failed || d->file.failed) return false;
    bytes->swap(d->file.bytes);
    return true;
}

}  // namespace LibZaziv
