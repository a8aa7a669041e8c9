/*
 * Turns pictures into PNG bytes and back through libpng, and reads a picture's size from its
 * header alone. The file functions wrap the in-memory ones: writing encodes before it opens the
 * file, and reading loads the whole file before it decodes. Callbacks move the bytes between
 * libpng and a string. Failures inside libpng jump back to the setjmp of the running function,
 * which frees the structures and throws a std::runtime_error.
 */
#include <simscanner/png.h>

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace simscanner {

namespace {

// libpng reports its errors through longjmp; these keep the message so that
// it can be thrown once back in C++ code.
struct ErrorState {
    std::string message;
};

// libpng requires that an error handler never returns, so it stores the message and jumps to the
// last setjmp made on this png.
void onError(png_structp png, png_const_charp message) {
    static_cast<ErrorState*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The read position in a borrowed string, which must outlive the decoding.
struct Input {
    const std::string* bytes;
    std::size_t at;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    Input& in = *static_cast<Input*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding count to the position, so a huge count cannot
    // overflow; the position never passes the end, so the subtraction cannot wrap.
    if (in.bytes->size() - in.at < count) {
        png_error(png, "the file ends too early");
    }
    std::memcpy(out, in.bytes->data() + in.at, count);
    in.at += count;
}

void writeBytes(png_structp png, png_bytep data, png_size_t count) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), count);
}

void flushNothing(png_structp) {}

}  // namespace

std::string encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != std::size_t(image.width) * std::size_t(image.height) * 3) {
        throw std::runtime_error("cannot encode an empty or malformed picture as PNG");
    }
    ErrorState error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Here either png is null or only its info is missing; the destroy call accepts both.
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("cannot start a PNG encoder");
    }
    std::string bytes;
    // Made before setjmp, like the string above, so that no object with a destructor comes to life
    // between it and a longjmp.
    std::vector<png_bytep> rows(std::size_t(image.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode the PNG: " + error.message);
    }
    png_set_write_fn(png, &bytes, writeBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Camera frames are written while a caller waits: fast beats small.
    png_set_compression_level(png, 2);
    // One fixed filter, the difference from the pixel to the left, spares libpng from trying
    // several on each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    for (int y = 0; y < image.height; ++y) {
        // libpng asks for mutable row pointers, though encoding only reads through them.
        rows[std::size_t(y)] = const_cast<png_bytep>(image.pixel(0, y));
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void writePng(const Image& image, const std::string& path) {
    const std::string bytes = encodePng(image);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close stands before `&& ok` so that it runs even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    ok = file && std::fclose(file) == 0 && ok;
    if (!ok) {
        throw std::runtime_error("cannot write " + path);
    }
}

Image decodePng(const std::string& bytes, const std::string& name) {
    // The length is tested first, because the signature check reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
        throw std::runtime_error(name + ": not a PNG file");
    }
    ErrorState error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::runtime_error(name + ": cannot start a PNG decoder");
    }
    Image image;
    std::vector<png_bytep> rows;
    Input in{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        throw std::runtime_error(name + ": " + error.message);
    }
    png_set_read_fn(png, &in, readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Pictures beyond this are no camera frame; their memory is not risked.
    if (std::size_t(width) * height > (std::size_t(1) << 28)) {
        // Takes the same way out as libpng's own errors, so the cleanup above runs and the name is
        // put before the message. A picture of 16384 by 16384 is exactly at the limit and still
        // passes.
        png_error(png, "the picture is too large");
    }
    // Every colour type and depth to 8-bit RGB.
    png_set_expand(png);
    // Expanding may have turned transparency into an alpha channel, which is dropped here too.
    // After these steps a row holds three bytes per pixel, the layout of Image, and
    // png_read_update_info must follow them to put them into effect.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.resize(int(width), int(height));
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = image.pixel(0, int(y));
    }
    png_read_image(png, rows.data());
    // Reads on to the closing chunk, so a file cut off after its pixels is refused as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

// Leaves width and height untouched when it throws, as they are set last.
void readPngSize(const std::string& path, int& width, int& height) {
    // The signature and the header chunk that must follow it: its length
    // (13), its type, width, height, five bytes of format and its CRC.
    unsigned char head[33] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto bigEndian = [&](int at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
               std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
    };
    // A short read is caught first. The CRC at byte 29 covers the 4 bytes of the type and the 13
    // of data, hence 17 from byte 12.
    if (in.gcount() < std::streamsize(sizeof head) || png_sig_cmp(head, 0, 8) != 0 ||
        bigEndian(8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        bigEndian(29) != crc32(crc32(0, nullptr, 0), head + 12, 17)) {
        throw std::runtime_error(path + ": not a PNG file");
    }
    // The highest byte comes first: 0, 0, 2, 128 gives 2 * 256 + 128 = 640.
    const std::uint32_t w = bigEndian(16);
    const std::uint32_t h = bigEndian(20);
    // PNG allows sizes from 1 to 2^31 - 1, which also keeps the casts to int in range.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        throw std::runtime_error(path + ": not a PNG file");
    }
    width = int(w);
    height = int(h);
}

Image readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return decodePng(bytes.str(), path);
}

}  // namespace simscanner
