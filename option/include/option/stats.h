#pragma once

#include <climits>

#include <option/descriptor.h>
#include <option/parsed_option.h>
#include <option/parser.h>

namespace option {

// The array sizes a parse needs: run it over the same arguments first, then
// give Parser a result table of resultSize and a buffer of bufferSize slots.
struct Stats {
    unsigned bufferSize = 1;
    unsigned resultSize = 1;

    class CountOptionsAction;

    Stats() = default;

    Stats(bool gnu, const OptionDescriptor usage[], int argc, const char** argv,
          int minAbbreviationLength = 0, bool singleMinusLongNames = false) {
        add(gnu, usage, argc, argv, minAbbreviationLength, singleMinusLongNames);
    }

    Stats(bool gnu, const OptionDescriptor usage[], int argc, char** argv,
          int minAbbreviationLength = 0, bool singleMinusLongNames = false)
        : Stats(gnu, usage, argc, const_cast<const char**>(argv), minAbbreviationLength,
                singleMinusLongNames) {}

    // Counts one more argument vector. Argument checks print nothing here.
    void add(bool gnu, const OptionDescriptor usage[], int argc, const char** argv,
             int minAbbreviationLength = 0, bool singleMinusLongNames = false);
};

class Stats::CountOptionsAction : public Parser::Action {
public:
    explicit CountOptionsAction(unsigned* bufferSize) : bufferSize_(bufferSize) {}

    bool perform(Option&) override {
        if (*bufferSize_ >= static_cast<unsigned>(INT_MAX)) {
            return false;
        }
        ++*bufferSize_;
        return true;
    }

    bool finished(int, const char**) override { return true; }

private:
    unsigned* bufferSize_;
};

inline void Stats::add(bool gnu, const OptionDescriptor usage[], int argc, const char** argv,
                       int minAbbreviationLength, bool singleMinusLongNames) {
    for (int i = 0; usage[i].shortNames != nullptr; ++i) {
        if (usage[i].index + 1 >= resultSize) {
            resultSize = usage[i].index + 2;
        }
    }
    CountOptionsAction action(&bufferSize);
    Parser::parseArguments(gnu, usage, argc, argv, action, singleMinusLongNames, false,
                           minAbbreviationLength);
}

}  // namespace option
