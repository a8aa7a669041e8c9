/*
 * Turns the JSON of a slice request and of a printer record into plain settings and plate sizes,
 * and those into either a command line for the external slicer or a small toolpath of its own.
 * Values that fail their checks leave the struct defaults in place, so the two output functions do
 * not test ranges again. Those two only build text: they start no process and write no file.
 */
#include "slice_settings.h"

#include <cmath>
#include <cstdio>

namespace standin {
namespace {

// The isObject test comes first because JsonCpp does not allow indexing a string or an array by
// name. A missing member of an object reads as null and so takes the fallback.
double number(const Json::Value& settings, const char* key, double fallback, double low,
              double high) {
    const Json::Value& v = settings.isObject() ? settings[key] : Json::Value::nullSingleton();
    if (!v.isNumeric()) return fallback;
    const double x = v.asDouble();
    // A value out of range is replaced, not clamped: a layer height of 2 gives the default 0.2,
    // not the limit 1.
    return std::isfinite(x) && x >= low && x <= high ? x : fallback;
}

// Only a JSON true counts; 1 or "true" reads as off.
bool isOn(const Json::Value& settings, const char* key) {
    const Json::Value& v = settings.isObject() ? settings[key] : Json::Value::nullSingleton();
    return v.isBool() && v.asBool();
}

// Four significant digits without trailing zeros: 112.5 stays 112.5, 0.123456 becomes 0.1235.
std::string decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

}  // namespace

SliceSettings SliceSettings::fromRequest(const Json::Value& settings) {
    SliceSettings s;
    s.layerHeight = number(settings, "layer_height", s.layerHeight, 0.05, 1.0);
    s.infill = number(settings, "infill", s.infill, 0.0, 1.0);
    // The cast drops the fraction, so 2.9 becomes 2. The limit of 20 also keeps builtinGcode's
    // square from turning inside out, which would begin at the 24th wall.
    s.shells = int(number(settings, "shells", s.shells, 0, 20));
    // The left extruder's temperature when only the left one prints.
    const Json::Value& temperatures =
        settings.isObject() ? settings["extruder_temperatures"] : Json::Value::nullSingleton();
    const bool left = settings.isObject() && settings["extruder"].isString() &&
                      settings["extruder"].asString() == "1";
    const Json::ArrayIndex which = left ? 1 : 0;
    // With [210] and extruder "1" there is no entry 1, and the default 215 stays.
    if (temperatures.isArray() && temperatures.size() > which && temperatures[which].isNumeric()) {
        const double t = temperatures[which].asDouble();
        // The range is tested before the cast, since converting a double that does not fit an int
        // is undefined.
        if (std::isfinite(t) && t >= 0 && t <= 400) s.temperature = int(t);
    }
    if (isOn(settings, "heat_platform")) {
        s.bedTemperature = int(number(settings, "platform_temperature", 0, 0, 200));
    }
    s.raft = isOn(settings, "raft");
    s.supports = isOn(settings, "support");
    return s;
}

SlicePlate SlicePlate::fromPrinter(const Json::Value* printer) {
    SlicePlate plate;
    if (!printer) return plate;
    const Json::Value& volume = (*printer)["build_volume"];
    if (!volume.isArray() || volume.size() != 3) return plate;
    // Held aside until all three pass, so that one bad side leaves the whole default plate and not
    // a mix.
    double sides[3];
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        // The negated range also refuses NaN, which fails both comparisons.
        if (!volume[i].isNumeric() || !(volume[i].asDouble() > 0 && volume[i].asDouble() < 1e4)) {
            return plate;
        }
        sides[i] = volume[i].asDouble();
    }
    plate.width = sides[0];
    plate.depth = sides[1];
    plate.height = sides[2];
    return plate;
}

std::vector<std::string> externalSlicerArguments(const std::string& program,
                                                 const std::vector<std::string>& meshes,
                                                 const std::string& output,
                                                 const SliceSettings& settings,
                                                 const SlicePlate& plate) {
    // Half sides put the corners around 0,0: 225 by 145 runs from -112.5x-72.5 to 112.5x72.5.
    const std::string x = decimal(plate.width / 2);
    const std::string y = decimal(plate.depth / 2);
    // The program must stay first: it becomes argv[0], and SlicerRun::start inserts an option of
    // its own right after it.
    std::vector<std::string> args = {
        program,
        "--export-gcode",
        "--output",
        output,
        "--layer-height",
        decimal(settings.layerHeight),
        "--fill-density",
        decimal(settings.infill * 100) + "%",
        "--perimeters",
        std::to_string(settings.shells),
        "--temperature",
        std::to_string(settings.temperature),
        "--first-layer-temperature",
        std::to_string(settings.temperature),
        "--bed-temperature",
        std::to_string(settings.bedTemperature),
        "--first-layer-bed-temperature",
        std::to_string(settings.bedTemperature),
        "--raft-layers",
        settings.raft ? "2" : "0",
        // The machine's plate, centred on the origin as its coordinates are.
        "--bed-shape",
        "-" + x + "x-" + y + "," + x + "x-" + y + "," + x + "x" + y + ",-" + x + "x" + y,
        "--max-print-height",
        decimal(plate.height),
        "--center",
        "0,0",
    };
    if (settings.supports) args.push_back("--support-material");
    // After the options, so that a mesh named like one is still a mesh.
    args.push_back("--");
    args.insert(args.end(), meshes.begin(), meshes.end());
    return args;
}

std::string builtinGcode(const std::string& source, const std::string& note,
                         const SliceSettings& s) {
    std::string text = "; sliced by brindlex-standin from " + source + "\n; " + note + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "M73 P0\nG21\nG90\nM82\nM140 S%d\nM104 S%d T0\nG28\nG92 E0\n",
                  s.bedTemperature, s.temperature);
    text += line;
    // Ten layers of a 20 mm square tube; each wall 0.45 mm further in.
    const int layers = 10;
    // Zero shells still draw one wall, or the layers would be empty.
    const int walls = s.shells > 0 ? s.shells : 1;
    // Never reset between layers, because M82 in the header makes E an absolute position.
    double e = 0;
    for (int layer = 0; layer < layers; ++layer) {
        const double z = s.layerHeight * (layer + 1);
        std::snprintf(line, sizeof line, ";LAYER:%d\nG1 Z%.3f F1200\n", layer, z);
        text += line;
        for (int wall = 0; wall < walls; ++wall) {
            const double low = -10 + 0.45 * wall;
            const double high = 10 - 0.45 * wall;
            // The first corner is repeated to close the loop.
            const double corners[5][2] = {
                {low, low}, {high, low}, {high, high}, {low, high}, {low, low}};
            std::snprintf(line, sizeof line, "G0 X%.3f Y%.3f F6000\n", corners[0][0],
                          corners[0][1]);
            text += line;
            for (int c = 1; c < 5; ++c) {
                // The four sides are equally long. The outer wall at layer height 0.2 adds 20 *
                // 0.2 * 0.05 = 0.2 a side, 0.8 a loop.
                e += (high - low) * s.layerHeight * 0.05;
                std::snprintf(line, sizeof line, "G1 X%.3f Y%.3f E%.5f F1800\n", corners[c][0],
                              corners[c][1], e);
                text += line;
            }
        }
    }
    text += "M104 S0\nM140 S0\nM73 P100\n";
    return text;
}

}  // namespace standin
