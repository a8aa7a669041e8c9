#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

// Cuts a byte stream into JSON documents, whatever the write boundaries:
// one document may arrive in many pieces and many documents in one piece.
// A top-level object or array ends at its matching bracket (strings and
// escapes are followed); anything else at the top level runs to the next
// line feed and is handed on as it is, so the reader can answer it with a
// parse error. White space between documents is skipped.
class DocumentFramer {
public:
    // A document that grows beyond this many bytes is dropped and handed on
    // as an empty text (which does not parse).
    static constexpr std::size_t kMaxDocumentBytes = 64u * 1024u * 1024u;

    // Appends every document completed by these bytes to out.
    void feed(const char* data, std::size_t size, std::vector<std::string>& out);
    // End of input: a partial document left over is handed on as it is.
    void finish(std::vector<std::string>& out);

private:
    enum class Mode { Between, Bracketed, Bare };

    void complete(std::vector<std::string>& out);

    std::string buffer_;
    Mode mode_ = Mode::Between;
    int depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    bool overflow_ = false;
};

}  // namespace standin
