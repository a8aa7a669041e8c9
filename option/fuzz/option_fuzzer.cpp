// Feeds arbitrary help texts to the usage printer and arbitrary argument
// vectors to the parser. Input: two setting bytes, then texts separated by
// zero bytes: the first five are help texts, the rest are arguments.
#include <option/option.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Refuses a missing argument as well as an empty one, so "--file=" takes the illegal path.
option::ArgCheckResult nonEmpty(const option::Option& o, bool) {
    return o.arg != nullptr && o.arg[0] != '\0' ? option::ArgCheckResult::ok
                                                : option::ArgCheckResult::illegal;
}

struct Discard : option::PrintUsageImplementation::IStringWriter {
    void write(const char*, int byteCount) override {
        // The printer must never hand over an empty or negative piece; abort makes the fuzzer
        // record the input.
        if (byteCount <= 0) {
            std::abort();
        }
        bytes += static_cast<std::size_t>(byteCount);
    }
    std::size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // Ranges from -8 to 247, so zero and negative widths are tried too.
    const int width = static_cast<int>(data[0]) - 8;
    const bool gnu = (data[1] & 1) != 0;
    // Bits 1 and 2 give 0 to 3. A second byte of 0x0E means no gnu mode, a minimum of 3 and single
    // minus on.
    const int minAbbreviation = (data[1] >> 1) & 3;
    const bool singleMinus = (data[1] & 8) != 0;

    std::vector<std::string> texts(1);
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0) {
            texts.emplace_back();
        } else {
            texts.back().push_back(static_cast<char>(data[i]));
        }
    }
    // The pointers refer into texts, which must not change from here on.
    auto help = [&](size_t i) { return i < texts.size() ? texts[i].c_str() : nullptr; };
    // "alpha" is a prefix of "alphabet", which puts abbreviations to the test. The all-null row
    // ends the table.
    const option::OptionDescriptor table[] = {
        {0, 0, "", "", option::acceptNoArgument, help(0)},
        {1, 0, "ab", "alpha", option::acceptNoArgument, help(1)},
        {2, 0, "s", "alphabet", option::acceptAnyArgument, help(2)},
        {3, 0, "f", "file", nonEmpty, help(3)},
        {4, 0, "", "", option::acceptNoArgument, help(4)},
        {0, 0, nullptr, nullptr, nullptr, nullptr},
    };

    Discard discard;
    option::printUsage(discard, table, width, data[1] % 101, data[0] % 101);

    std::vector<const char*> argv;
    for (size_t i = 5; i < texts.size(); ++i) {
        argv.push_back(texts[i].c_str());
    }
    argv.push_back(nullptr);
    // With -1 the parser has to find the end by the null pointer pushed above.
    const int argc = data[1] & 16 ? -1 : static_cast<int>(argv.size() - 1);
    // Stats sizes both arrays, so it must see the same arguments as the parser.
    option::Stats stats(gnu, table, argc, argv.data(), minAbbreviation, singleMinus);
    std::unique_ptr<option::Option[]> options(new option::Option[stats.resultSize]);
    std::unique_ptr<option::Option[]> buffer(new option::Option[stats.bufferSize]);
    option::Parser parser(gnu, table, argc, argv.data(), options.get(), buffer.get(),
                          minAbbreviation, singleMinus);
    // The count must stay below the buffer size, leaving at least one slot spare.
    if (parser.optionsCount() >= static_cast<int>(stats.bufferSize)) {
        std::abort();
    }
    for (int i = 0; i < parser.nonOptionsCount(); ++i) {
        if (parser.nonOption(i) == nullptr) {
            std::abort();
        }
    }
    return 0;
}
