/*
 * Feeds stream output to the open zip entry; no put area is set, so single characters arrive
 * through overflow.
 */
#include "zip_entry_buffer.h"

#include "zip_archive.h"

namespace LibZaziv {

ZipEntryBuffer::ZipEntryBuffer(ZipWriter& zip) : zip_(zip) {}

std::streamsize ZipEntryBuffer::xsputn(const char* data, std::streamsize size) {
    return zip_.writeEntry(data, static_cast<std::size_t>(size)) ? size : 0;
}

ZipEntryBuffer::int_type ZipEntryBuffer::overflow(int_type c) {
    // Eof carries no character: nothing is written and success is reported.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return zip_.writeEntry(&byte, 1) ? c : traits_type::eof();
}

}  // namespace LibZaziv
