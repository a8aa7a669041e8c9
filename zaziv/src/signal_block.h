#pragma once

#include <signal.h>

namespace LibZaziv {

// Holds SIGINT, SIGTERM and SIGHUP back on this thread for its lifetime; a
// signal that arrives meanwhile is delivered when it ends.
class SignalBlock {
public:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t previous_;
};

}  // namespace LibZaziv
