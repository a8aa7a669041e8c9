/*
 * Cuts a byte stream into top-level JSON objects and arrays by tracking brackets and strings,
 * without parsing values, and passes each one as text to the target. The scan state, the bracket
 * stack and the buffer carry an unfinished document across slices and feed calls, so input may be
 * split at any byte. A document still open beyond the size limit is handed on truncated, and its
 * remainder is scanned in skip states that store nothing. The target is called synchronously from
 * within feed or feedEnd.
 */
#include <brindlex/json_stream_splitter.h>

#include <algorithm>

namespace {

// The size is checked between slices, so a document may exceed the limit by
// at most one slice before it is cut off.
constexpr std::size_t kSliceSize = 64 * 1024;

// A buffer that grew beyond this is released after its document was handed on
// instead of being kept for the next one.
constexpr std::size_t kKeptCapacity = 1 << 20;

inline bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

JsonReader::Target::~Target() = default;

// A limit of 0 is raised to 1.
JsonReader::JsonReader(Target& target, std::size_t maxDocumentSize)
    : target_(target), maxDocumentSize_(std::max<std::size_t>(maxDocumentSize, 1)) {}

JsonReader::~JsonReader() = default;

void JsonReader::feed(const std::string& text) { feed(text.data(), text.size()); }

void JsonReader::feed(const char* data, std::size_t length) {
    const char* const end = data + length;
    while (data < end) {
        const char* sliceEnd = data + std::min<std::size_t>(kSliceSize, end - data);
        feedSlice(data, sliceEnd);
        data = sliceEnd;
        // Only a document still open is cut off; one that closed within the slice was already
        // handed on whole. A size equal to the limit passes.
        if (state_ >= kDocument && state_ <= kEscape && buffer_.size() > maxDocumentSize_) {
            overflow();
        }
    }
}

void JsonReader::feedSlice(const char* p, const char* const end) {
    // Bytes of the current document from runStart up to p are not yet in the
    // buffer; they are appended in one go when the document ends or the slice
    // runs out.
    const char* runStart = (state_ >= kDocument && state_ <= kEscape) ? p : nullptr;
    while (p < end) {
        switch (state_) {
            case kBetween: {
                const char c = *p++;
                if (c == '{' || c == '[') {
                    stack_.push_back(c);
                    state_ = kDocument;
                    // The run starts at the opening bracket itself, which p has already passed.
                    runStart = p - 1;
                } else if (!isWhiteSpace(c)) {
                    handOnByte(c);
                }
                break;
            }
            case kDocument:
                while (p < end) {
                    const char c = *p++;
                    if (c == '"') {
                        state_ = kString;
                        break;
                    }
                    if (c == '{' || c == '[') {
                        stack_.push_back(c);
                    } else if (c == '}' || c == ']') {
                        // The stack cannot be empty here: kDocument is entered with one opener
                        // pushed, and popping the last one ends the document.
                        const char open = stack_.back();
                        stack_.pop_back();
                        const bool matches = (c == '}') ? open == '{' : open == '[';
                        // A wrong closer ends the document at once: [{] is handed on as those
                        // three bytes, and scanning resumes between documents with the next byte.
                        if (!matches || stack_.empty()) {
                            buffer_.append(runStart, p);
                            runStart = nullptr;
                            handOn();
                            break;
                        }
                    }
                }
                break;
            case kString:
                while (p < end) {
                    const char c = *p++;
                    if (c == '"') {
                        state_ = kDocument;
                        break;
                    }
                    if (c == '\\') {
                        state_ = kEscape;
                        break;
                    }
                }
                break;
            case kEscape:
                ++p;
                state_ = kString;
                break;
            case kSkipDocument:
                while (p < end) {
                    const char c = *p++;
                    if (c == '"') {
                        state_ = kSkipString;
                        break;
                    }
                    if (c == '{' || c == '[') {
                        ++skipDepth_;
                    } else if (c == '}' || c == ']') {
                        // Skipping counts depth only, so either kind of closer lowers it, matching
                        // or not.
                        if (--skipDepth_ == 0) {
                            state_ = kBetween;
                            break;
                        }
                    }
                }
                break;
            case kSkipString:
                while (p < end) {
                    const char c = *p++;
                    if (c == '"') {
                        state_ = kSkipDocument;
                        break;
                    }
                    if (c == '\\') {
                        state_ = kSkipEscape;
                        break;
                    }
                }
                break;
            case kSkipEscape:
                ++p;
                state_ = kSkipString;
                break;
        }
    }
    if (runStart != nullptr) {
        buffer_.append(runStart, end);
    }
}

// Hands on an unfinished document as it stands, for example [1,2 without its closer. Between
// documents the buffer is empty and the target is not called.
void JsonReader::feedEnd() {
    if (state_ >= kSkipDocument) {
        // The head of the oversized document was handed on already.
        reset();
        return;
    }
    handOn();
}

// Reports a skip state as its ordinary counterpart, so kSkipString reads as kString. This relies
// on both groups of states being declared in the same order.
int JsonReader::state() const {
    return state_ >= kSkipDocument ? state_ - kSkipDocument + kDocument : state_;
}

std::size_t JsonReader::bufferedSize() const { return buffer_.size(); }

void JsonReader::reset() {
    state_ = kBetween;
    stack_.clear();
    buffer_.clear();
    skipDepth_ = 0;
}

// Moves the text out and resets before calling the target, so the reader is already between
// documents during the callback. The two strings take turns as buffer_, which reuses their
// capacity.
void JsonReader::handOn() {
    std::string text;
    text.swap(buffer_);
    buffer_.swap(spare_);
    reset();
    if (!text.empty()) {
        target_.jsonReceived(text);
    }
    if (text.capacity() <= kKeptCapacity) {
        text.clear();
        spare_.swap(text);
    }
}

// Outside a document, a byte that is neither white space nor an opener is a text of its own: true
// arrives as four one-byte texts.
void JsonReader::handOnByte(char c) {
    reset();
    target_.jsonReceived(std::string(1, c));
}

// State and depth are saved first because handOn clears both. Cut inside a string at depth 2, the
// scan continues in kSkipString and ends after two net closers.
void JsonReader::overflow() {
    const int state = state_;
    const std::size_t depth = stack_.size();
    handOn();
    state_ = state - kDocument + kSkipDocument;
    skipDepth_ = depth;
}
