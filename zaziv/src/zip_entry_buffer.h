#pragma once

#include <streambuf>

namespace LibZaziv {

class ZipWriter;

// A stream buffer that hands what is written straight to the entry open in
// a ZipWriter, so that an entry is compressed as it is made, never held
// whole in memory. A failed write fails the stream.
class ZipEntryBuffer : public std::streambuf {
public:
    explicit ZipEntryBuffer(ZipWriter& zip);

protected:
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int_type overflow(int_type c) override;

private:
    ZipWriter& zip_;
};

}  // namespace LibZaziv
