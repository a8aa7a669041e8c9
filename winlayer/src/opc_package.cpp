/*
 * Reads an OPC package, a zip file with content types and relationships, from a COM stream.
 * OpcPackage::read walks the zip directory once into a map of entries and then parses the content
 * types; later lookups use these maps, with names folded by partKey. Each part stream opens its
 * own minizip handle and cursor, and all of them share one Source, which holds the underlying
 * stream, its mutex and a count of unpacked bytes. Sizes are checked twice: as declared before a
 * part is opened, and as counted while it is read.
 */
#include <winlayer/opc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <minizip/unzip.h>

namespace winlayer {

namespace {

// The package's bytes, shared by the directory and every part stream.
struct Source {
    ComPtr<IStream> stream;
    std::mutex mutex;
    OpcReadLimits limits;
    // Bytes unpacked by all part streams so far, XML parts and repeated reads included; nothing
    // lowers it.
    std::atomic<uint64_t> totalRead{0};
};

// One minizip handle's place in the shared stream.
struct Cursor {
    // Not owned: the Source must outlive the zip handle, which PartStream ensures with its shared
    // pointer.
    Source* source;
    uint64_t position = 0;
    // Never cleared, so a handle that failed once keeps reporting an error.
    bool failed = false;
};

voidpf ZCALLBACK openCursor(voidpf opaque, const void*, int) {
    // A null result makes minizip's open fail; an exception must not pass through its C code.
    return new (std::nothrow) Cursor{static_cast<Source*>(opaque)};
}

uLong ZCALLBACK readCursor(voidpf, voidpf handle, void* buffer, uLong size) {
    Cursor* cursor = static_cast<Cursor*>(handle);
    // Held over both calls: without it, another cursor could move the shared stream between the
    // seek and the read.
    std::lock_guard<std::mutex> lock(cursor->source->mutex);
    IStream* stream = cursor->source->stream.get();
    if (FAILED(stream->Seek(static_cast<LONGLONG>(cursor->position), STREAM_SEEK_SET, nullptr))) {
        cursor->failed = true;
        return 0;
    }
    ULONG read = 0;
    if (FAILED(stream->Read(buffer, static_cast<ULONG>(size), &read))) {
        cursor->failed = true;
        return 0;
    }
    // Only what was really read counts; a short read at the end of the stream isn't marked as a
    // failure.
    cursor->position += read;
    return read;
}

uLong ZCALLBACK writeCursor(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellCursor(voidpf, voidpf handle) {
    return static_cast<Cursor*>(handle)->position;
}

long ZCALLBACK seekCursor(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
    Cursor* cursor = static_cast<Cursor*>(handle);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        base = cursor->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        std::lock_guard<std::mutex> lock(cursor->source->mutex);
        ULONGLONG end = 0;
        // This moves the shared stream, but readCursor seeks to its own place before each read.
        if (FAILED(cursor->source->stream->Seek(0, STREAM_SEEK_END, &end))) return -1;
        base = end;
    }
    cursor->position = base + offset;
    return 0;
}

int ZCALLBACK closeCursor(voidpf, voidpf handle) {
    delete static_cast<Cursor*>(handle);
    return 0;
}

int ZCALLBACK errorCursor(voidpf, voidpf handle) {
    // Lets minizip tell a failed stream from the plain end of the data, as both give a short read.
    return static_cast<Cursor*>(handle)->failed ? -1 : 0;
}

unzFile openZip(Source* source) {
    zlib_filefunc64_def functions;
    functions.zopen64_file = openCursor;
    functions.zread_file = readCursor;
    functions.zwrite_file = writeCursor;
    functions.ztell64_file = tellCursor;
    functions.zseek64_file = seekCursor;
    functions.zclose_file = closeCursor;
    functions.zerror_file = errorCursor;
    functions.opaque = source;
    // The name only goes to openCursor, which ignores it; the stream is reached through opaque.
    return unzOpen2_64("package", &functions);
}

struct Entry {
    // Place in the zip directory, so that a part stream can go to the entry without searching by
    // name.
    unz64_file_pos position;
    uint64_t compressedSize;
    // As declared by the zip directory; PartStream compares it with the bytes that really come
    // out.
    uint64_t size;
};

// Part names compare without regard to ASCII case, with escaped characters
// of the ASCII range decoded.
std::string partKey(const std::string& name) {
    std::string key;
    key.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '%' && i + 2 < name.size()) {
            auto hex = [](char h) {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                return -1;
            };
            const int high = hex(name[i + 1]);
            const int low = hex(name[i + 2]);
            // Only codes 0x21 to 0x7F are decoded: "%2D" becomes "-", while "%20" stays as it is
            // and "%C3" becomes "%c3" through the lower-casing below.
            if (high >= 0 && low >= 0 && high < 8 && high * 16 + low > 0x20) {
                c = static_cast<char>(high * 16 + low);
                i += 2;
            }
        }
        // Comes after decoding, so that "%41", "A" and "a" give the same key.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        key.push_back(c);
    }
    return key;
}

// Reads a zip entry as a stream, checking each byte against its record and
// the package's limits.
class PartStream final : public IStream {
public:
    PartStream(std::shared_ptr<Source> source, const Entry& entry, uint64_t maxSize)
        : source_(std::move(source)), entry_(entry), maxSize_(maxSize) {}

    HRESULT open() {
        // A handle of its own gives this stream its own place, so several parts can be read in
        // turn.
        zip_ = openZip(source_.get());
        if (!zip_) return OPC_E_INVALID_PACKAGE;
        if (unzGoToFilePos64(zip_, &entry_.position) != UNZ_OK ||
            unzOpenCurrentFile(zip_) != UNZ_OK) {
            // The zip handle stays open here; close() frees it, from the destructor or the next
            // seek to the start.
            return OPC_E_CORRUPT_PART;
        }
        opened_ = true;
        read_ = 0;
        return S_OK;
    }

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
        // Stays 0 on failure, even if part of the buffer was filled.
        if (read) *read = 0;
        // A failure sticks: later reads repeat it until a seek to the start opens the entry again.
        if (failure_ != S_OK) return failure_;
        char* out = static_cast<char*>(buffer);
        ULONG total = 0;
        while (total < size && !ended_) {
            // minizip returns the count as an int, so one request is kept to 2^30 bytes.
            const unsigned wanted = std::min<ULONG>(size - total, 1u << 30);
            const int got = unzReadCurrentFile(zip_, out + total, wanted);
            if (got < 0) return fail(OPC_E_CORRUPT_PART);
            // The end shows only when a further read gives nothing, so a caller must read on until
            // S_FALSE to have the checksum tested.
            if (got == 0) {
                ended_ = true;
                // The whole entry was read: its length and checksum must match.
                if (read_ != entry_.size || unzCloseCurrentFile(zip_) != UNZ_OK) {
                    opened_ = false;
                    return fail(OPC_E_CORRUPT_PART);
                }
                opened_ = false;
                break;
            }
            read_ += static_cast<uint64_t>(got);
            total += static_cast<ULONG>(got);
            const uint64_t all = source_->totalRead += static_cast<uint64_t>(got);
            // Tested after each piece, so an entry that unpacks to more than it declares is
            // stopped early instead of running on to its end.
            if (read_ > entry_.size) return fail(OPC_E_CORRUPT_PART);
            if (read_ > maxSize_ || all > source_->limits.maxTotalSize) {
                return fail(OPC_E_LIMIT_EXCEEDED);
            }
        }
        if (read) *read = total;
        return total == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_INVALIDFUNCTION; }

    // Only the start (reading again) and the current place can be sought.
    HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override {
        if (origin == STREAM_SEEK_CUR && move == 0) {
            if (position) *position = read_;
            return S_OK;
        }
        if (origin != STREAM_SEEK_SET || move != 0) return STG_E_INVALIDFUNCTION;
        // Unpacking can't run backwards, so the zip is opened afresh. The package's byte total
        // isn't reset: reading a 10-byte part twice adds 20.
        close();
        ended_ = false;
        failure_ = open();
        if (position) *position = 0;
        return failure_;
    }

private:
    ~PartStream() { close(); }

    // Can be called repeatedly and after a half-finished open: each handle is closed only if it is
    // open, the entry before its zip.
    void close() {
        if (opened_) unzCloseCurrentFile(zip_);
        opened_ = false;
        if (zip_) unzClose(zip_);
        zip_ = nullptr;
    }

    HRESULT fail(HRESULT hr) {
        failure_ = hr;
        return hr;
    }

    // The creator's reference; Private::open passes it to the caller or releases it.
    std::atomic<ULONG> references_{1};
    std::shared_ptr<Source> source_;
    Entry entry_;
    uint64_t maxSize_;
    unzFile zip_ = nullptr;
    bool opened_ = false;
    bool ended_ = false;
    uint64_t read_ = 0;
    HRESULT failure_ = S_OK;
};

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocDeleter>;

// The name without any prefix; the text belongs to the tree and goes away with it.
const char* localName(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetNoNsProp(node, BAD_CAST name);
    // A missing attribute and an empty one both come out as an empty string; hasAttribute tells
    // them apart.
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

bool hasAttribute(xmlNode* node, const char* name) {
    return xmlHasNsProp(node, BAD_CAST name, nullptr) != nullptr;
}

// Splits a normalised part name into its folder (with the final '/') and
// its last segment.
std::string folderOf(const std::string& partName) {
    // "/docs/page.xml" gives "/docs/". Without a slash, npos + 1 wraps to 0 and the folder is
    // empty.
    return partName.substr(0, partName.rfind('/') + 1);
}

}  // namespace

struct OpcPackage::Private {
    std::shared_ptr<Source> source;
    std::map<std::string, Entry> entries;          // by partKey
    std::map<std::string, std::string> defaults;   // extension (lower case) -> type
    std::map<std::string, std::string> overrides;  // partKey -> type

    HRESULT open(const std::string& partName, uint64_t maxSize, IStream** stream) const {
        *stream = nullptr;
        auto found = entries.find(partKey(partName));
        if (found == entries.end()) return OPC_E_NO_SUCH_PART;
        const Entry& entry = found->second;
        const OpcReadLimits& limits = source->limits;
        // Refuses by declared size before anything is unpacked; PartStream holds the real bytes to
        // the same limits.
        if (entry.size > maxSize || entry.size > limits.maxTotalSize) return OPC_E_LIMIT_EXCEEDED;
        // The division drops the remainder: with a ratio limit of 100, 5000 bytes packed into 50
        // are refused and 4999 are not. A packed size of 0 counts as 1 to avoid dividing by zero,
        // and entries up to minRatioCheck skip the test.
        if (entry.size > limits.minRatioCheck &&
            entry.size / std::max<uint64_t>(entry.compressedSize, 1) >=
                limits.maxCompressionRatio) {
            return OPC_E_LIMIT_EXCEEDED;
        }
        PartStream* made = new (std::nothrow) PartStream(source, entry, maxSize);
        if (!made) return E_OUTOFMEMORY;
        const HRESULT hr = made->open();
        if (FAILED(hr)) {
            // Drops the only reference, which deletes the stream and closes its zip handle.
            made->Release();
            return hr;
        }
        *stream = made;
        return S_OK;
    }

    // A small XML part read whole into a tree: no document type, nothing
    // fetched, no entity expanded.
    HRESULT parse(const std::string& partName, DocPtr* doc) const {
        ComPtr<IStream> stream;
        // XML parts have a limit of their own, which also bounds the string filled below.
        HRESULT hr = open(partName, source->limits.maxMetadataSize, stream.put());
        if (FAILED(hr)) return hr;
        std::string bytes;
        char chunk[16384];
        for (;;) {
            ULONG read = 0;
            hr = stream->Read(chunk, sizeof chunk, &read);
            if (FAILED(hr)) return hr;
            bytes.append(chunk, read);
            // A short read means the end. A part of exactly 16384 bytes takes a second round that
            // reads 0, and that round tests its checksum.
            if (read < sizeof chunk) break;
        }
        doc->reset(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        // A null tree means the XML couldn't be parsed; a subset of either kind shows a document
        // type declaration.
        if (!*doc || (*doc)->intSubset || (*doc)->extSubset || !xmlDocGetRootElement(doc->get())) {
            return OPC_E_INVALID_PACKAGE;
        }
        return S_OK;
    }
};

OpcPackage::OpcPackage(std::unique_ptr<Private> d) : d(std::move(d)) {}
// Defined here, where Private is complete, as unique_ptr needs for deleting it.
OpcPackage::~OpcPackage() = default;

HRESULT OpcPackage::read(IStream* stream, const OpcReadLimits& limits,
                         std::shared_ptr<OpcPackage>* package) {
    if (!stream || !package) return E_POINTER;
    package->reset();
    auto d = std::make_unique<Private>();
    d->source = std::make_shared<Source>();
    d->source->stream = ComPtr<IStream>::share(stream);
    d->source->limits = limits;

    unzFile zip = openZip(d->source.get());
    if (!zip) return OPC_E_INVALID_PACKAGE;
    HRESULT hr = S_OK;
    uint64_t count = 0;
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK && hr == S_OK; at = unzGoToNextFile(zip)) {
        // Folder records count too, since the test comes before they are skipped.
        if (++count > limits.maxParts) {
            hr = OPC_E_LIMIT_EXCEEDED;
            break;
        }
        unz_file_info64 info;
        char name[1024];
        // A name that doesn't fit the buffer would be cut short and could be taken for another, so
        // it is refused.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            info.size_filename >= sizeof name) {
            hr = OPC_E_INVALID_PACKAGE;
            break;
        }
        const std::string entryName(name, info.size_filename);
        if (entryName.empty() || entryName.back() == '/') continue;  // a folder record
        Entry entry;
        // Bit 0 of the flags marks an encrypted entry.
        if (unzGetFilePos64(zip, &entry.position) != UNZ_OK || (info.flag & 1u) != 0) {
            hr = OPC_E_INVALID_PACKAGE;
            break;
        }
        entry.compressedSize = info.compressed_size;
        entry.size = info.uncompressed_size;
        std::string partName;
        // Names that differ only in case or escapes, such as "A.xml" and "a.xml", share a key; the
        // second one makes the package invalid, since a lookup couldn't tell which is meant.
        if (FAILED(createPartUri("/" + entryName, &partName)) ||
            !d->entries.emplace(partKey(partName), entry).second) {
            hr = OPC_E_INVALID_PACKAGE;
        }
    }
    // Reached on every way out of the loop; parse below opens a handle of its own.
    unzClose(zip);
    if (FAILED(hr)) return hr;

    DocPtr types;
    hr = d->parse("/[Content_Types].xml", &types);
    // A zip without content types isn't a package, so the missing part is reported as an invalid
    // package.
    if (hr == OPC_E_NO_SUCH_PART) return OPC_E_INVALID_PACKAGE;
    if (FAILED(hr)) return hr;
    xmlNode* root = xmlDocGetRootElement(types.get());
    if (std::strcmp(localName(root), "Types") != 0) return OPC_E_INVALID_PACKAGE;
    for (xmlNode* node = root->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (std::strcmp(localName(node), "Default") == 0) {
            // The extension is folded like a part name, to match the folded key in contentType. A
            // repeated extension replaces the earlier type.
            d->defaults[partKey(attribute(node, "Extension"))] = attribute(node, "ContentType");
        } else if (std::strcmp(localName(node), "Override") == 0) {
            d->overrides[partKey(attribute(node, "PartName"))] = attribute(node, "ContentType");
        }
    }
    package->reset(new OpcPackage(std::move(d)));
    return S_OK;
}

bool OpcPackage::hasPart(const std::string& partName) const {
    return d->entries.count(partKey(partName)) != 0;
}

std::string OpcPackage::contentType(const std::string& partName) const {
    const std::string key = partKey(partName);
    // An override for the exact part wins over the default for its extension.
    auto found = d->overrides.find(key);
    if (found != d->overrides.end()) return found->second;
    const std::size_t dot = key.rfind('.');
    // The dot must be in the last segment: in "/docs.v1/page" a slash follows it, so there is no
    // extension and the type is empty.
    if (dot == std::string::npos || key.find('/', dot) != std::string::npos) return std::string();
    found = d->defaults.find(key.substr(dot + 1));
    return found != d->defaults.end() ? found->second : std::string();
}

HRESULT OpcPackage::relationships(const std::string& source,
                                  std::vector<OpcRelationship>* relationships) const {
    if (!relationships) return E_POINTER;
    relationships->clear();
    std::string relsName;
    if (source == "/") {
        relsName = "/_rels/.rels";
    } else {
        if (!hasPart(source)) return OPC_E_NO_SUCH_PART;
        const std::string folder = folderOf(source);
        // "/docs/page.xml" has its relationships in "/docs/_rels/page.xml.rels".
        relsName = folder + "_rels/" + source.substr(folder.size()) + ".rels";
    }
    // Having no relationships is no error: the list stays empty and the call succeeds.
    if (!hasPart(relsName)) return S_OK;
    DocPtr doc;
    const HRESULT hr = d->parse(relsName, &doc);
    if (FAILED(hr)) return hr;
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (std::strcmp(localName(root), "Relationships") != 0) return OPC_E_INVALID_PACKAGE;
    for (xmlNode* node = root->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || std::strcmp(localName(node), "Relationship") != 0) {
            continue;
        }
        // A missing Id is let through as an empty string. Records read before this failure stay in
        // the list, so only the result code tells whether it is complete.
        if (!hasAttribute(node, "Target") || !hasAttribute(node, "Type")) {
            return OPC_E_INVALID_PACKAGE;
        }
        OpcRelationship relationship;
        relationship.id = attribute(node, "Id");
        relationship.type = attribute(node, "Type");
        // Kept as written; combinePartUri can make a part name of it when it points inside the
        // package.
        relationship.target = attribute(node, "Target");
        relationship.external = attribute(node, "TargetMode") == "External";
        relationships->push_back(std::move(relationship));
    }
    return S_OK;
}

HRESULT OpcPackage::contentStream(const std::string& partName, IStream** stream) const {
    if (!stream) return E_POINTER;
    // On success the caller owns one reference, and the stream keeps the Source alive even after
    // the package is gone.
    return d->open(partName, d->source->limits.maxPartSize, stream);
}

HRESULT OpcPackage::combinePartUri(const std::string& source, const std::string& target,
                                   std::string* partName) {
    if (!partName) return E_POINTER;
    // Cleared first, so that each refusal below leaves an empty name.
    partName->clear();
    if (target.empty() || target.find_first_of("?#\\") != std::string::npos ||
        target.compare(0, 2, "//") == 0) {
        return OPC_E_NONCONFORMING_URI;
    }
    // A scheme ("http:", "file:", "C:") makes an address outside the package.
    const std::size_t colon = target.find(':');
    // A colon after a slash is allowed: "a/b:c" is a path, "b:c" is not. Without a slash, find
    // gives npos, which is greater than any colon's place.
    if (colon != std::string::npos && target.find('/') > colon) return OPC_E_NONCONFORMING_URI;
    // From "/docs/a/page.xml", "../img/x.png" becomes "/docs/a/../img/x.png", which the loop
    // reduces to "/docs/img/x.png".
    const std::string path =
        target[0] == '/' ? target : folderOf(source.empty() ? "/" : source) + target;
    std::vector<std::string> segments;
    std::size_t start = 1;
    if (path.empty() || path[0] != '/') return OPC_E_NONCONFORMING_URI;
    // start may equal the size, so that a final slash yields an empty last segment: "/a/" is
    // refused, and so is "/" alone.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        const bool last = end == path.size();
        if (segment == "..") {
            // A way out above the package's root.
            if (segments.empty()) return OPC_E_NONCONFORMING_URI;
            segments.pop_back();
            // A path that ends in ".." or "." names a folder, not a part.
            if (last) return OPC_E_NONCONFORMING_URI;
        } else if (segment == ".") {
            if (last) return OPC_E_NONCONFORMING_URI;
        } else if (segment.empty()) {
            return OPC_E_NONCONFORMING_URI;
        } else {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    if (segments.empty()) return OPC_E_NONCONFORMING_URI;
    for (const std::string& segment : segments) *partName += "/" + segment;
    return S_OK;
}

HRESULT OpcPackage::createPartUri(const std::string& target, std::string* partName) {
    if (target.empty() || target[0] != '/') {
        if (partName) partName->clear();
        return OPC_E_NONCONFORMING_URI;
    }
    // The target is absolute here, so the base has no effect on the result.
    return combinePartUri("/", target, partName);
}

}  // namespace winlayer
