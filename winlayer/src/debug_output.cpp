/*
 * Collects the process's debug texts in memory as UTF-8, where DebugOutput can copy them out or
 * clear them. One mutex guards the list.
 */
#include <winlayer/debug_output.h>

#include <deque>
#include <mutex>

#include <winlayer/variant.h>

namespace {

constexpr std::size_t kKeptTexts = 1000;

struct State {
    std::mutex mutex;
    std::deque<std::string> texts;
};

State& state() {
    static State* instance = new State;
    return *instance;
}

}  // namespace

void OutputDebugStringW(const char16_t* text) {
    if (!text) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.texts.push_back(winlayer::toUtf8(text));
    // Drops the oldest text: after 1001 calls the second one is the first still kept.
    if (s.texts.size() > kKeptTexts) s.texts.pop_front();
}

namespace winlayer {

void DebugOutput::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.texts.clear();
}

std::vector<std::string> DebugOutput::texts() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return std::vector<std::string>(s.texts.begin(), s.texts.end());
}

}  // namespace winlayer
