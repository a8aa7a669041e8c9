#pragma once

#include <string>

namespace LibZaziv {

// Removes registered temporary files when the process is ended by SIGINT,
// SIGTERM or SIGHUP. Only signals that would end the process anyway (no
// handler of the program's own) are watched; the process still ends by the
// signal afterwards. Callers block those signals (SignalBlock) around
// creating a file and registering it, and around renaming it and letting it go,
// so no signal falls between the two steps.
class InterruptCleanup {
public:
    // Returns a slot number, or -1 when every slot is taken (the file is then
    // simply not removed on a signal).
    static int add(const std::string& path);
    static void remove(int slot);
};

}  // namespace LibZaziv
