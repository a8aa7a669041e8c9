#include "interrupt_cleanup.h"

#include <cerrno>

#include <atomic>
#include <cstring>

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include "signal_block.h"

namespace LibZaziv {

namespace {

// Fixed storage: the signal handler may neither allocate nor lock.
constexpr int kSlots = 16;
enum SlotState { kFree, kBusy, kArmed };
std::atomic<int> slotState[kSlots];
char slotPath[kSlots][PATH_MAX];

void removeAndDie(int signal) {
    const int saved = errno;
    for (int i = 0; i < kSlots; ++i) {
        if (slotState[i].load() == kArmed) ::unlink(slotPath[i]);
    }
    // End the way the signal would have ended the process: it is delivered
    // again once this handler returns.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    ::raise(signal);
    errno = saved;
}

// Looked at on every registration: a program may set its own handlers at
// any time, and those take precedence.
void installHandlers() {
    for (int signal : SignalBlock::kSignals) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) != 0) continue;
        // A program that handles or ignores the signal itself decides what
        // happens; its own clean-up runs the destructors.
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours;
        std::memset(&ours, 0, sizeof ours);
        ours.sa_handler = removeAndDie;
        sigemptyset(&ours.sa_mask);
        for (int other : SignalBlock::kSignals) sigaddset(&ours.sa_mask, other);
        sigaction(signal, &ours, nullptr);
    }
}

}  // namespace

int InterruptCleanup::add(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    installHandlers();
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (slotState[i].compare_exchange_strong(expected, kBusy)) {
            std::memcpy(slotPath[i], path.c_str(), path.size() + 1);
            slotState[i].store(kArmed);
            return i;
        }
    }
    return -1;
}

void InterruptCleanup::remove(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slotState[slot].store(kFree);
}

}  // namespace LibZaziv
