#pragma once

#include <string>

namespace simscanner {

// What the simulated scanner's camera sees at the moment, as the service
// keeps it in a small JSON file for the programs that show its live picture:
//   {"machine_name": "23C1:B404:VM0001",
//    "object_path": "/abs/object.stl",   binary STL, standing on the turntable
//    "turntable_angle": 0.0,            degrees, counter-clockwise from above
//    "lasers": 0,                       0 none, 1 right, 2 left, 3 both
//    "frame_size": [1280, 960],         pixels
//    "frame_rate": 30.0,                frames per second
//    "exposure": 0.0}                   0 automatic, else 0 to 1 (0.5 normal)
// The service replaces the file at once (write and rename) on every change,
// so a reader sees either the old state or the new one.
struct SceneState {
    std::string machineName;
    std::string objectPath;
    float turntableAngle = 0;
    int lasers = 0;
    int width = 1280;
    int height = 960;
    double frameRate = 30;
    float exposure = 0;

    std::string toJson() const;
    // Throws std::runtime_error naming the member at fault.
    static SceneState fromJson(const std::string& text);
    static SceneState read(const std::string& path);
};

// The camera device path the service hands out for a simulated scanner:
// the prefix followed by the absolute path of its state file.
constexpr const char kSyntheticDevicePrefix[] = "synthetic:";

// The state file of a synthetic device path; empty for any other path.
std::string syntheticStatePath(const std::string& devicePath);

}  // namespace simscanner
