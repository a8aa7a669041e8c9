/*
 * Turns the command line into one call of extract, add or listExtruders and passes on its exit
 * code. The table kOptions drives both the parser and the help text, and the parser leaves the
 * occurrences of each option as a chain that the helpers walk. Checks run in a fixed order: parse
 * errors, unknown options, help, then the mode and its single file argument. No file is touched
 * until all of them have passed.
 */
#include "thing_tool.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <option/option.h>

#include "thing_modes.h"

namespace thingcli {

namespace {

// Each value is the id in a kOptions row and the index under which run finds that option in its
// options array.
enum OptionIndex {
    kUnknown = 0,
    kExtractAll = 1,
    kExtractLeft = 2,
    kExtractRight = 3,
    kAddLeft = 4,
    kAddRight = 5,
    kListExtruders = 6,
    kHelp = 7,
};

// A file name that is not empty.
option::ArgCheckResult requireArgument(const option::Option& option, bool printErrors) {
    // A null arg means nothing followed the option, an empty one that the user wrote
    // "--extract-all=" or "". Both are illegal, which makes the parser fail. Text that looks like
    // an option is accepted: "--extract-left --extract-right=" names a file "--extract-right=".
    if (option.arg != nullptr && option.arg[0] != '\0') {
        return option::ArgCheckResult::ok;
    }
    if (printErrors) {
        std::cerr << "option '" << option.desc->longName << "' requires argument\n";
    }
    return option::ArgCheckResult::illegal;
}

const char* const kUsage =
    "usage: thingcli [--extract-all <output>|\n"
    "                            --extract-left <output>|\n"
    "                            --extract-right <output>] <input>\n"
    "       thingcli [--add-left <input>|\n"
    "                            --add-right <input>] <output>\n"
    "       thingcli --list-extruders <input>\n"
    "\n"
    "The first mode creates STLs from the <input> Zaziv file. The three\n"
    "extract options can be combined and used multiple times.\n"
    "\n"
    "The second mode creates an <output> Zaziv file containing instances\n"
    "of STL meshes specified with the --add-left and --add-right options.\n"
    "Those options can be combined and used multiple times.\n"
    "\n"
    "The third mode lists the extruders used in the <input> Zaziv file.\n"
    "\n"
    "Exit status:\n"
    "  0   on success,\n"
    "  >1  on failure\n"
    "\n"
    "Options:";

// The first row has empty names and so collects unknown options; its help text is the usage
// printed above the option list. A tab in a help text starts the next column and a line break a
// new row, so continuation lines begin with blanks and a tab. The all-null row ends the table.
const option::OptionDescriptor kOptions[] = {
    {kUnknown, 0, "", "", option::acceptNoArgument, kUsage},
    {kExtractAll, 0, "", "extract-all", requireArgument,
     "  --extract-all <output> \tOutput an STL containing all instances \n"
     "                         \tin the <input> Zaziv file"},
    {kExtractLeft, 0, "", "extract-left", requireArgument,
     "  --extract-left <output> \tOutput an STL containing all instances \n"
     "                          \tin the <input> Zaziv file that are set \n"
     "                          \tto the left extruder"},
    {kExtractRight, 0, "", "extract-right", requireArgument,
     "  --extract-right <output> \tOutput an STL containing all instances \n"
     "                           \tin the <input> Zaziv file that are set \n"
     "                           \tto the right extruder"},
    {kAddLeft, 0, "l", "add-left", requireArgument,
     "  -l, --add-left <output> \tAdd an STL with a single untransformed \n"
     "                         \tinstance on the left extruder to <output>"},
    {kAddRight, 0, "r", "add-right", requireArgument,
     "  -r, --add-right <output> \tAdd an STL with a single untransformed \n"
     "                          \tinstance on the right extruder to <output>"},
    {kListExtruders, 0, "", "list-extruders", option::acceptNoArgument,
     "  --list-extruders <input> \tOutput comma-separated list of extruders\n"
     "                           \tused in the <input> Zaziv to STDOUT."},
    {kHelp, 0, "h", "help", option::acceptNoArgument, "  -h, --help \tPrint usage and exit"},
    {0, 0, nullptr, nullptr, nullptr, nullptr},
};

// The arguments of every occurrence of an option, in command-line order.
std::vector<std::string> fileNames(const option::Option& first) {
    std::vector<std::string> names;
    // An absent option has no argument, and building a string from a null pointer is undefined.
    // For a present one requireArgument has already made sure that arg is set.
    if (!first.present()) {
        return names;
    }
    for (const option::Option* o = &first; o != nullptr; o = o->next()) {
        names.emplace_back(o->arg);
    }
    return names;
}

// The one non-option argument, or the exit code of its absence or surplus.
int requireOne(const option::Parser& parse, const char* name, std::string& value) {
    // On failure value is left alone; the codes returned are non-zero, so callers can test the
    // result directly.
    if (parse.nonOptionsCount() < 1) {
        std::cerr << "<" << name << "> argument required\n";
        return kArgumentMissing;
    }
    if (parse.nonOptionsCount() > 1) {
        std::cerr << "only one <" << name << "> is supported\n";
        return kTooManyArguments;
    }
    value = parse.nonOption(0);
    return kSuccess;
}

// An option as the user wrote it: "--name" without its argument, or "-c".
std::string optionText(const option::Option& o) {
    // A short option's name points at its letter inside the argument, so the dash is put back:
    // "-hq" is reported as "-q". A long name is cut at nameLength, so "--extract-lfet=l.stl"
    // becomes "--extract-lfet".
    if (o.nameLength == 1) {
        return std::string("-") + o.name[0];
    }
    return std::string(o.name, static_cast<std::size_t>(o.nameLength));
}

}  // namespace

int run(int argc, char** argv) {
    // Without the program name.
    if (argc > 0) {
        --argc;
        ++argv;
    }
    // A first pass only measures; its sizes are used for the two arrays the parser fills. Both
    // passes need the same flag, table and arguments. With false, options end at the first file
    // name, so "x.zaziv --extract-all out.stl" counts as having no option.
    option::Stats stats(false, kOptions, argc, argv);
    std::unique_ptr<option::Option[]> options(new option::Option[stats.resultSize]);
    std::unique_ptr<option::Option[]> buffer(new option::Option[stats.bufferSize]);
    option::Parser parse(false, kOptions, argc, argv, options.get(), buffer.get());
    if (parse.failed()) {
        return kBadCommandLine;
    }
    // A mistyped option would otherwise be dropped silently, and with it a
    // file the user meant to add or write.
    if (options[kUnknown]) {
        for (const option::Option* o = &options[kUnknown]; o != nullptr; o = o->next()) {
            std::cerr << "unknown option '" << optionText(*o) << "'\n";
        }
        return kBadCommandLine;
    }

    // Help wins over every mode, but only on a line without parse errors or unknown options.
    if (options[kHelp]) {
        option::printUsage(std::cout, kOptions, 80, 50, 75);
        return kSuccess;
    }

    const bool extracting = options[kExtractAll] || options[kExtractLeft] || options[kExtractRight];
    const bool adding = options[kAddLeft] || options[kAddRight];
    std::string path;
    if (extracting) {
        if (adding) {
            std::cerr << "cannot combine extract and add options\n";
            return kExtractAndAdd;
        }
        if (int code = requireOne(parse, "input", path)) {
            return code;
        }
        return extract(path, fileNames(options[kExtractAll]), fileNames(options[kExtractLeft]),
                       fileNames(options[kExtractRight]));
    }
    if (adding) {
        if (int code = requireOne(parse, "output", path)) {
            return code;
        }
        return add(path, fileNames(options[kAddLeft]), fileNames(options[kAddRight]));
    }
    // Listing comes last, so it is ignored when an extract or add option is also given.
    if (options[kListExtruders]) {
        if (int code = requireOne(parse, "input", path)) {
            return code;
        }
        return listExtruders(path);
    }
    std::cerr << "must provide at least one option, see --help for the full list\n";
    return kBadCommandLine;
}

}  // namespace thingcli
