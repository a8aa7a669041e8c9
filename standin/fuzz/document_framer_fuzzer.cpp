// The stand-in must cut documents the same way whatever the write boundaries:
// the input is cut at positions taken from its first bytes and the documents
// must equal those of the uncut stream. Every document also goes through the
// strict parser.

#include <standin/document_framer.h>

#include "wire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t cuts = data[0] % 8;
    if (size < 1 + cuts) {
        return 0;
    }
    const std::uint8_t* steps = data + 1;
    const char* stream = reinterpret_cast<const char*>(data + 1 + cuts);
    const std::size_t length = size - 1 - cuts;

    std::vector<std::string> whole;
    standin::DocumentFramer one;
    one.feed(stream, length, whole);
    one.finish(whole);

    std::vector<std::string> pieces;
    standin::DocumentFramer many;
    std::size_t at = 0;
    for (std::size_t i = 0; i < cuts && at < length; ++i) {
        const std::size_t piece = std::min<std::size_t>(steps[i], length - at);
        many.feed(stream + at, piece, pieces);
        at += piece;
    }
    many.feed(stream + at, length - at, pieces);
    many.finish(pieces);

    if (whole != pieces) {
        std::abort();
    }
    for (const auto& document : whole) {
        Json::Value value;
        standin::wire::parse(document, value);
    }
    return 0;
}
