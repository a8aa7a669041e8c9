#pragma once

#include "slice_settings.h"

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

namespace standin {

// Where prusa-slicer is installed (searched along PATH); empty when it is
// not.
std::string findExternalSlicer();

// What --help says about the G-code that slice writes.
std::string sliceDescription();

// One run of the external slicer, in a temporary folder of its own that goes
// with the object. The program runs without a shell, with its own process
// group, its settings folder in the run's folder and its output and messages
// in files there; it is killed when the object goes before it ends.
class SlicerRun {
public:
    enum class State { Running, Succeeded, Failed };
    using Clock = std::chrono::steady_clock;

    // Starts the slicer on the input: an STL, OBJ, 3MF or AMF file as it is,
    // anything else as a thing archive whose STL meshes are sliced. Null,
    // with the reason in *whyNot, when the input holds no mesh or the
    // slicer cannot be started.
    static std::unique_ptr<SlicerRun> start(const std::string& program, const std::string& input,
                                            const SliceSettings& settings, const SlicePlate& plate,
                                            Clock::time_point now, std::string* whyNot);
    ~SlicerRun();
    SlicerRun(const SlicerRun&) = delete;
    SlicerRun& operator=(const SlicerRun&) = delete;

    // Looks without waiting; a run past its time limit is killed and failed.
    State poll(Clock::time_point now);
    // Once Succeeded: the G-code the slicer wrote.
    std::string gcode() const;
    // Once Failed: why, and what the slicer said.
    const std::string& failure() const { return failure_; }
    std::string log() const;

private:
    SlicerRun() = default;
    void kill();

    std::string folder_;
    std::string output_;
    std::string logPath_;
    pid_t pid_ = -1;
    State state_ = State::Running;
    Clock::time_point deadline_;
    std::string failure_;
};

}  // namespace standin
