#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace standin {

// What a slice request asks of the toolpath, read from its slicer settings
// ("layer_height", "infill" as a fraction, "shells",
// "extruder_temperatures" [right, left] with "extruder" "0" right or "1"
// left, "heat_platform" and "platform_temperature", "raft", "support"). A
// member left out, of the wrong type or out of reason keeps its default.
struct SliceSettings {
    double layerHeight = 0.2;  // millimetres, 0.05 to 1
    double infill = 0.1;       // 0 to 1
    int shells = 2;            // 0 to 20
    int temperature = 215;     // the printing extruder's, 0 to 400
    int bedTemperature = 0;    // 0: the platform is not heated
    bool raft = false;
    bool supports = false;

    static SliceSettings fromRequest(const Json::Value& settings);
};

// The machine's plate: width and depth centred on the origin, and the
// height it prints up to, in millimetres.
struct SlicePlate {
    double width = 225;
    double depth = 145;
    double height = 150;

    // From a printer record's "build_volume" [x, y, z]; the defaults where
    // it has none.
    static SlicePlate fromPrinter(const Json::Value* printer);
};

// The command line of the external slicer for these settings, as separate
// arguments (it is run without a shell): the meshes in, the G-code out, the
// settings mapped to its options and the plate as its bed, the rest left at
// its defaults.
std::vector<std::string> externalSlicerArguments(const std::string& program,
                                                 const std::vector<std::string>& meshes,
                                                 const std::string& output,
                                                 const SliceSettings& settings,
                                                 const SlicePlate& plate);

// A small G-code of the stand-in's own: a square tube of `shells` walls, a
// few layers high, printed with the settings' layer height and temperatures.
// `source` names the input in the first line, `note` says why no slicer ran.
std::string builtinGcode(const std::string& source, const std::string& note,
                         const SliceSettings& settings);

}  // namespace standin
