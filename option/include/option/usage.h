#pragma once

#include <ostream>

#include <option/descriptor.h>

namespace option {

// Lays out the help texts of an option table in columns. In a help text a
// line feed starts a new row, a tab the next column and a vertical tab the
// next line of the same column. Widths are screen columns of UTF-8 text.
struct PrintUsageImplementation {
    // Where the usage goes.
    class IStringWriter {
    public:
        virtual ~IStringWriter() = default;
        virtual void write(const char* text, int byteCount) = 0;
    };

    class OStreamWriter : public IStringWriter {
    public:
        explicit OStreamWriter(std::ostream& out) : out_(out) {}
        void write(const char* text, int byteCount) override { out_.write(text, byteCount); }

    private:
        std::ostream& out_;
    };

    // Wide East-Asian characters take two screen columns.
    static bool isWideChar(unsigned ch) {
        if (ch == 0x303F) {
            return false;
        }
        return (0x1100 <= ch && ch <= 0x115F) || (0x2329 <= ch && ch <= 0x232A) ||
               (0x2E80 <= ch && ch <= 0xA4C6) || (0xA960 <= ch && ch <= 0xA97C) ||
               (0xAC00 <= ch && ch <= 0xD7FB) || (0xF900 <= ch && ch <= 0xFAFF) ||
               (0xFE10 <= ch && ch <= 0xFE6B) || (0xFF01 <= ch && ch <= 0xFF60) ||
               (0xFFE0 <= ch && ch <= 0xFFE6) || ch >= 0x1B000;
    }

    // Bytes and screen columns of the character that starts text (length
    // bytes available). A byte above 0xC1 starts a sequence that takes every
    // continuation byte after it.
    static void measureChar(const char* text, int length, int& bytes, int& columns) {
        const unsigned lead = static_cast<unsigned char>(text[0]);
        bytes = 1;
        unsigned ch = lead;
        if (lead > 0xC1) {
            ch = lead & (lead >= 0xF0 ? 0x07u : lead >= 0xE0 ? 0x0Fu : 0x1Fu);
            while (bytes < length && (static_cast<unsigned char>(text[bytes]) & 0xC0u) == 0x80u) {
                ch = (ch << 6) | (static_cast<unsigned char>(text[bytes]) & 0x3Fu);
                ++bytes;
            }
        }
        columns = isWideChar(ch) ? 2 : 1;
    }

    static int displayWidth(const char* text, int length) {
        int width = 0;
        int bytes = 0;
        int columns = 0;
        for (int i = 0; i < length; i += bytes) {
            measureChar(text + i, length - i, bytes, columns);
            width += columns;
        }
        return width;
    }

    // A writer that knows the screen column it is at.
    class Output {
    public:
        explicit Output(IStringWriter& writer) : writer_(writer) {}

        int column() const { return column_; }

        void text(const char* text, int length) {
            if (length > 0) {
                writer_.write(text, length);
                column_ += displayWidth(text, length);
            }
        }

        void lineFeed() {
            writer_.write("\n", 1);
            column_ = 0;
        }

        void blanks(int count) {
            static const char kBlanks[] = "                ";
            while (count > 0) {
                const int n = count < 16 ? count : 16;
                writer_.write(kBlanks, n);
                column_ += n;
                count -= n;
            }
        }

        // Blanks up to the column, on a new line when already past it.
        void moveTo(int column) {
            if (column_ > column) {
                lineFeed();
            }
            blanks(column - column_);
        }

    private:
        IStringWriter& writer_;
        int column_ = 0;
    };

    // Cuts text into pieces that fit a width and writes them one below the
    // other at a left edge. Pieces wait in a ring so that the lines of one
    // column can share output lines with the lines of the columns before it.
    class LineWrapper {
    public:
        LineWrapper(int leftEdge, int width) : leftEdge_(leftEdge), width_(width < 1 ? 1 : width) {}

        // The first piece written goes where the output stands.
        void process(Output& out, const char* text, int length) {
            wroteInCall_ = false;
            for (;;) {
                if (length <= width_) {
                    push(out, text, length);
                    break;
                }
                int fit = 0;
                int columns = 0;
                int charBytes = 0;
                int charColumns = 0;
                while (fit < length) {
                    measureChar(text + fit, length - fit, charBytes, charColumns);
                    if (columns + charColumns > width_) {
                        break;
                    }
                    fit += charBytes;
                    columns += charColumns;
                }
                if (fit == length) {
                    push(out, text, length);
                    break;
                }
                if (fit == 0) {
                    fit = charBytes;  // a character wider than the whole width
                }
                int blank = fit;
                while (blank >= 0 && text[blank] != ' ') {
                    --blank;
                }
                if (blank >= 0) {
                    push(out, text, blank);
                    text += blank + 1;
                    length -= blank + 1;
                } else {
                    push(out, text, fit);
                    text += fit;
                    length -= fit;
                }
                if (length == 0) {
                    break;
                }
            }
            if (!wroteInCall_ && count_ > 0) {
                writeOne(out);
            }
        }

        // Writes every waiting piece, starting at the left edge of the
        // current line, and ends the line.
        void flush(Output& out) {
            if (count_ == 0) {
                return;
            }
            out.moveTo(leftEdge_);
            wroteInCall_ = false;
            while (count_ > 0) {
                writeOne(out);
            }
            out.lineFeed();
        }

    private:
        static const int kRing = 16;

        void push(Output& out, const char* text, int length) {
            if (count_ == kRing) {
                writeOne(out);
            }
            const int slot = (head_ + count_) % kRing;
            pieces_[slot] = text;
            lengths_[slot] = length;
            ++count_;
        }

        void writeOne(Output& out) {
            if (wroteInCall_) {
                out.lineFeed();
                out.blanks(leftEdge_);
            }
            out.text(pieces_[head_], lengths_[head_]);
            head_ = (head_ + 1) % kRing;
            --count_;
            wroteInCall_ = true;
        }

        int leftEdge_;
        int width_;
        const char* pieces_[kRing] = {};
        int lengths_[kRing] = {};
        int head_ = 0;
        int count_ = 0;
        bool wroteInCall_ = false;
    };

    static const int kMaxColumns = 8;

    // One line of a help text split into columns. Tabs after the last
    // column that counts are kept as text of that column.
    struct Row {
        const char* begin[kMaxColumns];
        const char* end[kMaxColumns];
        int columns;

        // Reads the row at text; returns the start of the next row or null.
        const char* read(const char* text) {
            columns = 0;
            begin[0] = text;
            const char* p = text;
            for (;; ++p) {
                if (*p == '\t' && columns < kMaxColumns - 1) {
                    end[columns] = p;
                    ++columns;
                    begin[columns] = p + 1;
                } else if (*p == '\n' || *p == '\0') {
                    break;
                }
            }
            end[columns] = p;
            ++columns;
            return *p == '\n' ? p + 1 : nullptr;
        }

        // A heading or paragraph: one column of one line.
        bool interjection() const {
            if (columns != 1) {
                return false;
            }
            for (const char* p = begin[0]; p != end[0]; ++p) {
                if (*p == '\v') {
                    return false;
                }
            }
            return true;
        }
    };

    // Next line of a column: [*cursor, return value); moves *cursor past the
    // vertical tab, or to null after the column's last line.
    static const char* nextLine(const char*& cursor, const char* end) {
        const char* p = cursor;
        while (p != end && *p != '\v') {
            ++p;
        }
        cursor = p != end ? p + 1 : nullptr;
        return p;
    }

    static void printUsageImpl(IStringWriter& writer, const OptionDescriptor usage[],
                               int width = 80, int lastColumnMinPercent = 50,
                               int lastColumnOwnLineMaxPercent = 75) {
        if (width < 1) {
            width = 80;
        }
        if (width > 10000) {
            width = 10000;
        }
        const int lastColumnMinWidth = (width * lastColumnMinPercent + 50) / 100;
        int ownLineWidth = (width * lastColumnOwnLineMaxPercent + 50) / 100;
        if (ownLineWidth < 1) {
            ownLineWidth = 1;
        }
        Output out(writer);
        int i = 0;
        while (usage[i].shortNames != nullptr) {
            if (usage[i].help == nullptr) {
                ++i;
                continue;
            }
            int end = i;
            while (usage[end].shortNames != nullptr && usage[end].help != nullptr) {
                ++end;
            }
            printTable(out, usage + i, end - i, width, lastColumnMinWidth, ownLineWidth);
            i = end;
        }
    }

private:
    // Column widths of a table, ignoring interjections and parts at least
    // `ignoreFrom` wide; returns the highest column seen.
    static int measureColumns(const OptionDescriptor rows[], int rowCount, int ignoreFrom,
                              int widths[kMaxColumns]) {
        for (int c = 0; c < kMaxColumns; ++c) {
            widths[c] = 0;
        }
        int lastColumn = 0;
        Row row;
        for (int r = 0; r < rowCount; ++r) {
            for (const char* text = rows[r].help; text != nullptr;) {
                text = row.read(text);
                if (row.interjection()) {
                    continue;
                }
                if (row.columns - 1 > lastColumn) {
                    lastColumn = row.columns - 1;
                }
                for (int c = 0; c < row.columns; ++c) {
                    for (const char* cursor = row.begin[c]; cursor != nullptr;) {
                        const char* start = cursor;
                        const char* stop = nextLine(cursor, row.end[c]);
                        const int w = displayWidth(start, static_cast<int>(stop - start));
                        if (w < ignoreFrom && w > widths[c]) {
                            widths[c] = w;
                        }
                    }
                }
            }
        }
        return lastColumn;
    }

    static void printTable(Output& out, const OptionDescriptor rows[], int rowCount, int width,
                           int lastColumnMinWidth, int ownLineWidth) {
        int widths[kMaxColumns];
        int ignoreFrom = 10000;
        int lastColumn = 0;
        for (;;) {
            lastColumn = measureColumns(rows, rowCount, ignoreFrom, widths);
            int sum = 0;
            int widest = 0;
            for (int c = 0; c < lastColumn; ++c) {
                sum += widths[c];
                if (widths[c] > widest) {
                    widest = widths[c];
                }
            }
            if (sum <= width) {
                break;
            }
            ignoreFrom = widest;
        }

        int tabStops[kMaxColumns];
        tabStops[0] = 0;
        for (int c = 1; c <= lastColumn; ++c) {
            tabStops[c] = tabStops[c - 1] + widths[c - 1];
        }
        int room = width - tabStops[lastColumn];
        bool ownLine = false;
        if (lastColumn > 0 && room < lastColumnMinWidth && room < widths[lastColumn]) {
            ownLine = true;
            tabStops[lastColumn] = width - ownLineWidth;
            room = ownLineWidth;
        }

        LineWrapper lastColumnWrapper(tabStops[lastColumn], room);
        LineWrapper interjectionWrapper(0, width);
        Row row;
        for (int r = 0; r < rowCount; ++r) {
            for (const char* text = rows[r].help; text != nullptr;) {
                text = row.read(text);
                if (row.interjection()) {
                    interjectionWrapper.process(out, row.begin[0],
                                                static_cast<int>(row.end[0] - row.begin[0]));
                } else {
                    printRow(out, row, lastColumn, tabStops, ownLine, lastColumnWrapper);
                }
                out.lineFeed();
                lastColumnWrapper.flush(out);
                interjectionWrapper.flush(out);
            }
        }
    }

    static void printRow(Output& out, const Row& row, int lastColumn, const int tabStops[],
                         bool ownLine, LineWrapper& lastColumnWrapper) {
        const char* cursors[kMaxColumns];
        for (int c = 0; c < row.columns; ++c) {
            cursors[c] = row.begin[c];
        }
        for (int line = 0;; ++line) {
            bool any = false;
            for (int c = 0; c < row.columns; ++c) {
                if (cursors[c] == nullptr) {
                    continue;
                }
                if (!any && line > 0) {
                    out.lineFeed();  // the next line of the same row
                }
                any = true;
                const char* start = cursors[c];
                const char* stop = nextLine(cursors[c], row.end[c]);
                const int length = static_cast<int>(stop - start);
                if (c == lastColumn) {
                    if (ownLine && out.column() > 0) {
                        out.lineFeed();
                    }
                    out.moveTo(tabStops[c]);
                    lastColumnWrapper.process(out, start, length);
                } else {
                    out.moveTo(tabStops[c]);
                    out.text(start, length);
                }
            }
            if (!any) {
                break;
            }
        }
    }
};

// Prints the usage of a table; the programs use width 80, 50 and 75.
inline void printUsage(PrintUsageImplementation::IStringWriter& writer,
                       const OptionDescriptor usage[], int width = 80,
                       int lastColumnMinPercent = 50, int lastColumnOwnLineMaxPercent = 75) {
    PrintUsageImplementation::printUsageImpl(writer, usage, width, lastColumnMinPercent,
                                             lastColumnOwnLineMaxPercent);
}

inline void printUsage(std::ostream& out, const OptionDescriptor usage[], int width = 80,
                       int lastColumnMinPercent = 50, int lastColumnOwnLineMaxPercent = 75) {
    PrintUsageImplementation::OStreamWriter writer(out);
    PrintUsageImplementation::printUsageImpl(writer, usage, width, lastColumnMinPercent,
                                             lastColumnOwnLineMaxPercent);
}

}  // namespace option
