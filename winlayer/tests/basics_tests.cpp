/*
 * Checks the basic building blocks through their public functions: GUID text, new UUIDs, text
 * conversion, memory streams, global blocks, BSTR and VARIANT ownership, and error codes. The
 * tests share no fixture and make the objects they work on. Where a test hands a block or string
 * to another owner, it leaves the freeing to that owner.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <winlayer/guid.h>
#include <winlayer/stream.h>
#include <winlayer/uuid.h>
#include <winlayer/variant.h>

namespace {

TEST(Guid, TextFormsGoBothWaysAndBadTextIsRefused) {
    const GUID guid{0x84C82989, 0x7859, 0x4243, {0xA5, 0xFA, 0x94, 0xE7, 0x36, 0x4C, 0xBC, 0x83}};
    EXPECT_EQ(winlayer::guidToString(guid), "{84C82989-7859-4243-A5FA-94E7364CBC83}");
    GUID parsed{};
    ASSERT_TRUE(winlayer::parseGuid("84c82989-7859-4243-a5fa-94e7364cbc83", &parsed));
    EXPECT_TRUE(parsed == guid);
    // Refused in turn: empty text, a last group one digit short, a plus sign where a dash belongs,
    // and G as a hex digit.
    for (const char* bad :
         {"", "{84C82989-7859-4243-A5FA-94E7364CBC8}", "84C82989+7859-4243-A5FA-94E7364CBC83",
          "{84C82989-7859-4243-A5FA-94E7364CBC8G}"}) {
        EXPECT_FALSE(winlayer::parseGuid(bad, &parsed)) << bad;
    }
}

TEST(Uuid, NewIdentifiersAreRandomVersionFourInLowerCase) {
    UUID a, b;
    ASSERT_EQ(UuidCreate(&a), RPC_S_OK);
    ASSERT_EQ(UuidCreate(&b), RPC_S_OK);
    EXPECT_FALSE(a == b);
    const std::string text = winlayer::toUtf8(UuidToStringW(a));
    ASSERT_EQ(text.size(), 36u);
    // Index 14 comes after 8 digits, a dash, 4 digits and a dash, so it holds the version digit.
    EXPECT_EQ(text[14], '4');
    for (char c : text)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << text;
}

TEST(Text, Utf8AndUtf16RoundTripAndBrokenInputIsReplaced) {
    const std::string text = "C:/Temp/\xc3\xa9t\xc3\xa9 \xf0\x9f\x96\xa8.zaziv";
    const std::u16string wide = winlayer::toUtf16(text);
    // 8 units for C:/Temp/, 3 for the accented word, 1 for the space, 2 for the sign and 6 for the
    // extension make 20.
    EXPECT_EQ(wide.size(), 20u);  // the printer sign takes two units
    EXPECT_EQ(winlayer::toUtf8(wide), text);
    // The literals are split because a hex escape takes in all hex digits after it, and b is one.
    EXPECT_EQ(winlayer::toUtf16("a\xff"
                                "b"),
              u"a\xfffd"
              "b");
    EXPECT_EQ(winlayer::toUtf8(std::u16string(u"x\xd800y")), "x\xef\xbf\xbdy");
}

TEST(MemoryStream, GrowsOnWriteSeeksAndReadsBack) {
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    std::string written;
    for (int i = 0; i < 1000; ++i) {
        const std::string piece = "piece " + std::to_string(i) + ";";
        ULONG count = 0;
        ASSERT_EQ(stream->Write(piece.data(), static_cast<ULONG>(piece.size()), &count), S_OK);
        ASSERT_EQ(count, piece.size());
        written += piece;
    }
    ULONGLONG end = 0;
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_END, &end), S_OK);
    EXPECT_EQ(end, written.size());
    EXPECT_NE(stream->Seek(-1, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    // Ten bytes more than the stream holds, so the read comes up short and reports S_FALSE, with
    // count giving the real length.
    std::string read(written.size() + 10, '\0');
    ULONG count = 0;
    EXPECT_EQ(stream->Read(&read[0], static_cast<ULONG>(read.size()), &count), S_FALSE);
    EXPECT_EQ(read.substr(0, count), written);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(MemoryStream, AdoptsAGlobalBlockWithItsBytes) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 5);
    ASSERT_NE(block, nullptr);
    std::memcpy(GlobalLock(block), "hello", 5);
    // FALSE here means the lock count reached zero, which ERROR_SUCCESS tells apart from a
    // failure; the second unlock has no lock left to drop.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    IStream* stream = nullptr;
    // TRUE gives the block to the stream, so the test does not free it.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    char bytes[8] = {};
    ULONG count = 0;
    stream->Read(bytes, sizeof bytes, &count);
    EXPECT_EQ(std::string(bytes, count), "hello");
    stream->Release();
}

TEST(Bstr, KeepsItsLengthAndVariantsFreeWhatTheyHold) {
    BSTR text = SysAllocString(u"Vantrell");
    EXPECT_EQ(SysStringLen(text), 8u);
    EXPECT_EQ(winlayer::toUtf8(text), "Vantrell");
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = text;
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Results, WindowsErrorsBecomeResultCodes) {
    // A Win32 code goes into the low 16 bits under 0x80070000, here 0x3F, while zero stays S_OK.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED), static_cast<HRESULT>(0x8007003Fu));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ARITHMETIC_OVERFLOW), static_cast<HRESULT>(0x80070216u));
    EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
    EXPECT_TRUE(FAILED(E_UNEXPECTED));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    SetLastError(ERROR_DISK_FULL);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
}

}  // namespace
