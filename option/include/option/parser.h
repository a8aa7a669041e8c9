#pragma once

#include <climits>

#include <option/descriptor.h>
#include <option/parsed_option.h>

namespace option {

// The result of one parse. Found options are filed in a result table (one
// slot per index, holding the first occurrence) and a buffer (every
// occurrence in order); both are sized by the caller, usually from Stats.
class Parser {
public:
    // Receives what the parse loop finds.
    class Action {
    public:
        virtual ~Action() = default;
        // false stops the parse with failure
        virtual bool perform(Option& option) = 0;
        virtual bool finished(int nonOptionCount, const char** nonOptions) = 0;
    };

    class StoreOptionAction;

    Parser() = default;

    Parser(bool gnu, const OptionDescriptor usage[], int argc, const char** argv, Option options[],
           Option buffer[], int minAbbreviationLength = 0, bool singleMinusLongNames = false,
           int bufferLimit = -1) {
        parse(gnu, usage, argc, argv, options, buffer, minAbbreviationLength, singleMinusLongNames,
              bufferLimit);
    }

    Parser(bool gnu, const OptionDescriptor usage[], int argc, char** argv, Option options[],
           Option buffer[], int minAbbreviationLength = 0, bool singleMinusLongNames = false,
           int bufferLimit = -1)
        : Parser(gnu, usage, argc, const_cast<const char**>(argv), options, buffer,
                 minAbbreviationLength, singleMinusLongNames, bufferLimit) {}

    // Parses one more argument vector into the same tables; argument checks
    // may print their messages.
    void parse(bool gnu, const OptionDescriptor usage[], int argc, const char** argv,
               Option options[], Option buffer[], int minAbbreviationLength = 0,
               bool singleMinusLongNames = false, int bufferLimit = -1);

    bool failed() const { return failed_; }
    int optionsCount() const { return optionsCount_; }
    int nonOptionsCount() const { return nonOptionsCount_; }
    const char** nonOptions() const { return nonOptions_; }
    const char* nonOption(int i) const { return nonOptions_[i]; }

    // The parse loop shared by counting and parsing. argc may be -1 when the
    // vector ends with a null element. In GNU mode non-options may stand
    // between options; the vector is then reordered in place so that they
    // end up together, in their order, before the remaining arguments.
    static bool parseArguments(bool gnu, const OptionDescriptor usage[], int argc,
                               const char** argv, Action& action, bool singleMinusLongNames,
                               bool printErrors, int minAbbreviationLength);

    // Moves args[0] back over the count elements before it.
    static void shift(const char** args, int count) {
        for (int i = 0; i < count; ++i) {
            const char* moved = args[-i];
            args[-i] = args[-i - 1];
            args[-i - 1] = moved;
        }
    }

private:
    static const OptionDescriptor* findLong(const OptionDescriptor usage[], const char* given,
                                            int minAbbreviationLength);
    static const OptionDescriptor* findShort(const OptionDescriptor usage[], char c);
    static const OptionDescriptor* findDummy(const OptionDescriptor usage[]);
    // Runs the row's argument check: false when the option is illegal;
    // otherwise tells whether it keeps its candidate argument (else the
    // argument is dropped).
    static bool checkArgument(Option& option, bool printErrors, bool& tookArgument);

    int optionsCount_ = 0;
    int nonOptionsCount_ = 0;
    const char** nonOptions_ = nullptr;
    bool failed_ = false;
};

// Files each option into the buffer and the result table of a parser.
class Parser::StoreOptionAction : public Action {
public:
    // bufferLimit -1: the buffer has room for every option.
    StoreOptionAction(Parser& parser, Option options[], Option buffer[], int bufferLimit)
        : parser_(parser), options_(options), buffer_(buffer), bufferLimit_(bufferLimit) {
        int slot = 0;
        while ((bufferLimit_ < 0 || slot < bufferLimit_) && buffer_[slot].present()) {
            ++slot;
        }
        parser_.optionsCount_ = slot;
    }

    bool perform(Option& option) override {
        if (bufferLimit_ >= 0 && parser_.optionsCount_ >= bufferLimit_) {
            return true;  // full: the option is dropped
        }
        if (parser_.optionsCount_ == INT_MAX) {
            return false;
        }
        Option& stored = buffer_[parser_.optionsCount_];
        stored = option;
        Option& slot = options_[stored.desc->index];
        if (slot.present()) {
            slot.append(&stored);
        } else {
            slot = stored;
        }
        ++parser_.optionsCount_;
        return true;
    }

    bool finished(int nonOptionCount, const char** nonOptions) override {
        if (nonOptionCount > 0) {
            parser_.nonOptionsCount_ = nonOptionCount;
            parser_.nonOptions_ = nonOptions;
        }
        return true;
    }

private:
    Parser& parser_;
    Option* options_;
    Option* buffer_;
    int bufferLimit_;
};

inline void Parser::parse(bool gnu, const OptionDescriptor usage[], int argc, const char** argv,
                          Option options[], Option buffer[], int minAbbreviationLength,
                          bool singleMinusLongNames, int bufferLimit) {
    StoreOptionAction action(*this, options, buffer, bufferLimit);
    failed_ = !parseArguments(gnu, usage, argc, argv, action, singleMinusLongNames, true,
                              minAbbreviationLength);
}

inline const OptionDescriptor* Parser::findLong(const OptionDescriptor usage[], const char* given,
                                                int minAbbreviationLength) {
    int givenLength = 0;
    while (given[givenLength] != '\0' && given[givenLength] != '=') {
        ++givenLength;
    }
    // Length of the common start of a long name and the given name, and
    // whether the long name ends there.
    auto compare = [&](const char* longName, bool& whole) {
        int n = 0;
        while (n < givenLength && longName[n] == given[n]) {
            ++n;
        }
        whole = longName[n] == '\0';
        return n;
    };
    for (int i = 0; usage[i].longName != nullptr; ++i) {
        if (usage[i].longName[0] == '\0') {
            continue;
        }
        bool whole = false;
        if (compare(usage[i].longName, whole) == givenLength && whole) {
            return &usage[i];
        }
    }
    if (minAbbreviationLength <= 0 || givenLength < minAbbreviationLength) {
        return nullptr;
    }
    const OptionDescriptor* match = nullptr;
    for (int i = 0; usage[i].longName != nullptr; ++i) {
        if (usage[i].longName[0] == '\0') {
            continue;
        }
        bool whole = false;
        if (compare(usage[i].longName, whole) == givenLength) {
            if (match != nullptr) {
                return nullptr;  // ambiguous
            }
            match = &usage[i];
        }
    }
    return match;
}

inline const OptionDescriptor* Parser::findShort(const OptionDescriptor usage[], char c) {
    for (int i = 0; usage[i].shortNames != nullptr; ++i) {
        for (const char* s = usage[i].shortNames; *s != '\0'; ++s) {
            if (*s == c) {
                return &usage[i];
            }
        }
    }
    return nullptr;
}

inline const OptionDescriptor* Parser::findDummy(const OptionDescriptor usage[]) {
    for (int i = 0; usage[i].shortNames != nullptr; ++i) {
        if (usage[i].shortNames[0] == '\0' && usage[i].longName != nullptr &&
            usage[i].longName[0] == '\0') {
            return &usage[i];
        }
    }
    return nullptr;
}

inline bool Parser::checkArgument(Option& option, bool printErrors, bool& tookArgument) {
    switch (option.desc->checkArg(option, printErrors)) {
        case ArgCheckResult::illegal:
            return false;
        case ArgCheckResult::ok:
            tookArgument = true;
            return true;
        case ArgCheckResult::none:
        case ArgCheckResult::ignore:
            break;
    }
    tookArgument = false;
    option.arg = nullptr;
    return true;
}

inline bool Parser::parseArguments(bool gnu, const OptionDescriptor usage[], int argc,
                                   const char** argv, Action& action, bool singleMinusLongNames,
                                   bool printErrors, int minAbbreviationLength) {
    if (argv == nullptr) {
        argc = 0;
    }
    const char** args = argv;
    int remaining = argc;  // -1: up to the null element
    int skipped = 0;       // non-options passed over in GNU mode
    auto advance = [&]() {
        ++args;
        if (remaining > 0) {
            --remaining;
        }
    };

    while (remaining != 0 && *args != nullptr) {
        const char* current = *args;
        if (current[0] != '-' || current[1] == '\0') {
            if (!gnu) {
                break;
            }
            ++skipped;
            advance();
            continue;
        }
        if (current[1] == '-' && current[2] == '\0') {
            shift(args, skipped);
            advance();
            break;
        }

        const char* next = (remaining > 1 || remaining < 0) ? args[1] : nullptr;
        bool consumeNext = false;

        const bool doubleMinus = current[1] == '-';
        const char* longText = current + (doubleMinus ? 2 : 1);
        const OptionDescriptor* longRow = nullptr;
        if (doubleMinus || singleMinusLongNames) {
            longRow = findLong(usage, longText, minAbbreviationLength);
        }

        if (doubleMinus || longRow != nullptr) {
            const OptionDescriptor* row = longRow != nullptr ? longRow : findDummy(usage);
            if (row != nullptr) {
                const char* equals = longText;
                while (*equals != '\0' && *equals != '=') {
                    ++equals;
                }
                const bool attached = *equals == '=';
                Option option(row, current, attached ? equals + 1 : next);
                bool tookArgument = false;
                if (!checkArgument(option, printErrors, tookArgument) || !action.perform(option)) {
                    return false;
                }
                consumeNext = tookArgument && !attached && next != nullptr;
            }
        } else {
            for (const char* c = current + 1; *c != '\0'; ++c) {
                const OptionDescriptor* row = findShort(usage, *c);
                if (row == nullptr) {
                    row = findDummy(usage);
                    if (row == nullptr) {
                        continue;
                    }
                }
                const bool lastInCluster = c[1] == '\0';
                Option option(row, c, lastInCluster ? next : c + 1);
                bool tookArgument = false;
                if (!checkArgument(option, printErrors, tookArgument) || !action.perform(option)) {
                    return false;
                }
                if (tookArgument) {
                    // The argument is the rest of the cluster or the next one.
                    consumeNext = lastInCluster && next != nullptr;
                    break;
                }
            }
        }

        shift(args, skipped);
        advance();
        if (consumeNext) {
            shift(args, skipped);
            advance();
        }
    }

    if (remaining > 0 && *args == nullptr) {
        remaining = 0;
    }
    if (remaining < 0) {
        remaining = 0;
        while (args[remaining] != nullptr) {
            ++remaining;
        }
    }
    return action.finished(remaining + skipped, args - skipped);
}

}  // namespace option
