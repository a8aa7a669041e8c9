#pragma once

// One row of a command-line option table and the checks that decide whether
// an option takes the argument found next to it.

namespace option {

class Option;

// What an argument check decides about the candidate argument of an option.
enum class ArgCheckResult {
    none = 0,     // the option takes no argument; a candidate is dropped
    ok = 1,       // the candidate is the option's argument
    ignore = 2,   // as none
    illegal = 3,  // the option is invalid: the parse fails
};

// Sees the option with its candidate argument (text after "=", the rest of a
// short-option cluster, the next argument, or null) and decides.
using CheckArg = ArgCheckResult (*)(const Option& option, bool printErrors);

// A table is an array of rows ended by a row whose short names and long name
// are both null. A row whose short names and long name are both empty is a
// dummy row: options that match no other row are filed under the first one.
struct OptionDescriptor {
    unsigned index;          // result slot of the option
    int type;                // free for the caller
    const char* shortNames;  // every character is a short option of the row
    const char* longName;    // without the leading minus signs; empty for none
    CheckArg checkArg;
    const char* help;  // text for the usage printer, or null
};

// The option never takes an argument.
inline ArgCheckResult acceptNoArgument(const Option&, bool) { return ArgCheckResult::none; }

// The option takes whatever candidate it gets, even none.
inline ArgCheckResult acceptAnyArgument(const Option&, bool) { return ArgCheckResult::ok; }

}  // namespace option
