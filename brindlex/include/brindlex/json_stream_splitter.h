#pragma once

#include <brindlex/json_rpc_stream.h>

#include <cstddef>
#include <deque>
#include <string>

// Cuts an unframed byte stream back into whole JSON documents without parsing
// them: it follows only bracket nesting, string literals and escapes, and hands
// the text of every complete top-level object or array to its target.
//
// Bytes between documents other than white space are handed on one at a time,
// and a document whose brackets do not match is handed on at the first wrong
// bracket, so that the receiver can answer them as bad input.
//
// A document longer than the size limit is handed on as the fragment collected
// so far; the rest of that document is then skipped without being stored, so a
// peer cannot make the splitter hold more than the limit.
class JsonReader : public JsonRpcStream {
public:
    // Receives each complete document (or fragment) as text.
    class Target {
    public:
        virtual ~Target();
        virtual void jsonReceived(const std::string& text) = 0;
    };

    static constexpr std::size_t kDefaultMaxDocumentSize = std::size_t(256) << 20;

    explicit JsonReader(Target& target, std::size_t maxDocumentSize = kDefaultMaxDocumentSize);
    ~JsonReader() override;

    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    void feed(const std::string& text) override;
    void feed(const char* data, std::size_t length) override;
    void feedEnd() override;

    // 0 between documents, 1 inside a document, 2 inside a string literal,
    // 3 just after a backslash inside a string literal. While the rest of an
    // oversized document is being skipped the state reads 1, 2 or 3 as well.
    int state() const;
    // Bytes of the document collected so far.
    std::size_t bufferedSize() const;

private:
    void feedSlice(const char* p, const char* end);
    void handOn();
    void handOnByte(char c);
    void overflow();
    void reset();

    enum State : int {
        kBetween = 0,
        kDocument = 1,
        kString = 2,
        kEscape = 3,
        kSkipDocument = 4,
        kSkipString = 5,
        kSkipEscape = 6,
    };

    Target& target_;
    int state_ = kBetween;
    std::deque<char> stack_;
    std::string buffer_;
    std::string spare_;
    std::size_t maxDocumentSize_;
    std::size_t skipDepth_ = 0;
};
