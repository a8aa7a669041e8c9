/*
 * Cuts a byte stream into JSON documents by following brackets and strings, without parsing them.
 * feed takes each byte through one of three modes: between documents, inside a bracketed value, or
 * inside bare text that runs to a line feed. The state lives in the members, so a document may
 * span several feed calls; finish hands over what is still open when the stream ends.
 */
#include <standin/document_framer.h>

namespace standin {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void DocumentFramer::complete(std::vector<std::string>& out) {
    // An empty string stands in for a document that outgrew the limit, so it keeps its place in
    // the order.
    if (overflow_) {
        out.emplace_back();
    } else {
        out.push_back(std::move(buffer_));
    }
    buffer_.clear();
    mode_ = Mode::Between;
    depth_ = 0;
    inString_ = false;
    escaped_ = false;
    overflow_ = false;
}

void DocumentFramer::feed(const char* data, std::size_t size, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        switch (mode_) {
            case Mode::Between:
                if (isSpace(c)) {
                    continue;
                }
                if (c == '{' || c == '[') {
                    mode_ = Mode::Bracketed;
                    depth_ = 1;
                } else {
                    mode_ = Mode::Bare;
                }
                buffer_.push_back(c);
                continue;
            case Mode::Bare:
                if (c == '\n') {
                    complete(out);
                    continue;
                }
                break;
            case Mode::Bracketed:
                if (inString_) {
                    if (escaped_) {
                        escaped_ = false;
                    } else if (c == '\\') {
                        escaped_ = true;
                    } else if (c == '"') {
                        inString_ = false;
                    }
                } else if (c == '"') {
                    inString_ = true;
                } else if (c == '{' || c == '[') {
                    // Both kinds of bracket share one counter, so [} also ends a document; judging
                    // it is left to the parser.
                    ++depth_;
                } else if (c == '}' || c == ']') {
                    --depth_;
                }
                break;
        }
        if (!overflow_) {
            if (buffer_.size() >= kMaxDocumentBytes) {
                overflow_ = true;
                // Frees the memory at once, while scanning goes on so that the next document still
                // starts at the right byte.
                std::string().swap(buffer_);
            } else {
                buffer_.push_back(c);
            }
        }
        if (mode_ == Mode::Bracketed && depth_ == 0) {
            complete(out);
        }
    }
}

void DocumentFramer::finish(std::vector<std::string>& out) {
    if (mode_ != Mode::Between) {
        complete(out);
    }
}

}  // namespace standin
