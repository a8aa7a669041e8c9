/*
 * Saves the thread's signal mask while extending it, so nested blocks restore their own masks in
 * reverse order.
 */
#include "signal_block.h"

#include <pthread.h>

namespace LibZaziv {

SignalBlock::SignalBlock() {
    sigset_t block;
    sigemptyset(&block);
    for (int signal : kSignals) sigaddset(&block, signal);
    pthread_sigmask(SIG_BLOCK, &block, &previous_);
}

SignalBlock::~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace LibZaziv
