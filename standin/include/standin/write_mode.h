#pragma once

#include <cstdint>

namespace standin {

// How the stand-in writes its documents to the socket. Every document is
// compact JSON followed by a line feed in all modes; only the write
// boundaries change.
struct WriteMode {
    enum class Kind {
        Whole,  // one write per document
        Split,  // every document cut at random bytes into several writes
        Merge,  // up to `count` documents gathered into one write
    };

    Kind kind = Kind::Whole;
    // Split: seed of the random cuts.
    std::uint32_t seed = 1;
    // Merge: documents per write; a partial group is written after
    // `windowMs` milliseconds without a further document.
    int count = 2;
    int windowMs = 100;
};

}  // namespace standin
