/*
 * Keeps the settings of a slicing job and writes them out as JSON. The values live in a private
 * struct whose initialisers are the defaults; the presets start from these and change a few, and
 * the generated getters and setters give access to single values. toJson reads the struct directly
 * and performs no range checks, nor do the setters.
 */
#include "brindlex/slicer_configuration.h"

namespace brindlex {

class SlicerConfiguration::Private {
public:
    // These initialisers are also part of the presets: whatever defaultConfiguration does not set
    // keeps the value given here, so changing one can change a preset.
    Slicer slicer = TESSALOOM;
    Extruder extruder = RIGHT;
    bool raft = true;
    bool supports = false;
    double infill = 0.1;
    double layerHeight = 0.2;
    unsigned int shells = 2;
    unsigned int extruderTemperature = 230;
    unsigned int leftExtruderTemperature = 230;
    bool heatPlatform = false;
    unsigned int platformTemperature = 110;
    unsigned int printSpeed = 90;
    unsigned int travelSpeed = 150;
    unsigned int defaultRaftExtruder = 0;
    unsigned int defaultSupportExtruder = 0;
    bool doAutoRaft = true;
    bool doAutoSupport = false;
    std::string profilePath;
};

SlicerConfiguration::SlicerConfiguration() : d(std::make_unique<Private>()) {}

// Copies the settings themselves, so the two configurations can be changed independently
// afterwards.
SlicerConfiguration::SlicerConfiguration(const SlicerConfiguration& other)
    : d(std::make_unique<Private>(*other.d)) {}

SlicerConfiguration& SlicerConfiguration::operator=(const SlicerConfiguration& other) {
    if (this != &other) {
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

SlicerConfiguration::~SlicerConfiguration() = default;

// The caller owns the returned object and has to delete it.
SlicerConfiguration* SlicerConfiguration::defaultConfiguration(Preset preset) {
    auto* config = new SlicerConfiguration;
    config->setSlicer(TESSALOOM);
    switch (preset) {
        case LOW_QUALITY:
            // Only the layer height differs from the defaults, so infill stays at 0.1 and shells
            // at 2.
            config->setLayerHeight(0.3);
            break;
        case MEDIUM_QUALITY:
            // The values set here repeat the defaults, which keeps this preset fixed if an
            // initialiser changes.
            config->setSupports(false);
            config->setInfill(0.1);
            config->setLayerHeight(0.2);
            config->setExtruderTemperature(230);
            break;
        case HIGH_QUALITY:
            config->setLayerHeight(0.1);
            config->setInfill(0.15);
            break;
    }
    return config;
}

// The getter's name is also used as the name of the field in Private, so the two must be spelled
// alike, and the class must declare both functions with exactly these types.
#define BRINDLEX_CONFIG_MEMBER(Type, getter, setter)               \
    Type SlicerConfiguration::getter() const { return d->getter; } \
    void SlicerConfiguration::setter(Type value) { d->getter = value; }

BRINDLEX_CONFIG_MEMBER(SlicerConfiguration::Slicer, slicer, setSlicer)
BRINDLEX_CONFIG_MEMBER(SlicerConfiguration::Extruder, extruder, setExtruder)
BRINDLEX_CONFIG_MEMBER(bool, raft, setRaft)
BRINDLEX_CONFIG_MEMBER(bool, supports, setSupports)
BRINDLEX_CONFIG_MEMBER(double, infill, setInfill)
BRINDLEX_CONFIG_MEMBER(double, layerHeight, setLayerHeight)
BRINDLEX_CONFIG_MEMBER(unsigned int, shells, setShells)
BRINDLEX_CONFIG_MEMBER(unsigned int, extruderTemperature, setExtruderTemperature)
BRINDLEX_CONFIG_MEMBER(unsigned int, leftExtruderTemperature, setLeftExtruderTemperature)
BRINDLEX_CONFIG_MEMBER(bool, heatPlatform, setHeatPlatform)
BRINDLEX_CONFIG_MEMBER(unsigned int, platformTemperature, setPlatformTemperature)
BRINDLEX_CONFIG_MEMBER(unsigned int, printSpeed, setPrintSpeed)
BRINDLEX_CONFIG_MEMBER(unsigned int, travelSpeed, setTravelSpeed)
BRINDLEX_CONFIG_MEMBER(unsigned int, defaultRaftExtruder, setDefaultRaftExtruder)
BRINDLEX_CONFIG_MEMBER(unsigned int, defaultSupportExtruder, setDefaultSupportExtruder)
BRINDLEX_CONFIG_MEMBER(bool, doAutoRaft, setDoAutoRaft)
BRINDLEX_CONFIG_MEMBER(bool, doAutoSupport, setDoAutoSupport)

#undef BRINDLEX_CONFIG_MEMBER

const std::string& SlicerConfiguration::profilePath() const { return d->profilePath; }

void SlicerConfiguration::setProfilePath(const std::string& path) { d->profilePath = path; }

std::string SlicerConfiguration::slicerName() const {
    return d->slicer == TESSALOOM ? "TESSALOOM" : "";
}

Json::Value SlicerConfiguration::toJson() const {
    Json::Value json(Json::objectValue);
    json["slicer"] = slicerName();
    // The extruder is sent as text, with the right one numbered 0 and the left one 1. BOTH is a
    // single string listing the two numbers, not an array.
    switch (d->extruder) {
        case LEFT:
            json["extruder"] = "1";
            break;
        case RIGHT:
            json["extruder"] = "0";
            break;
        case BOTH:
            json["extruder"] = "0, 1";
            break;
    }
    json["raft"] = d->raft;
    json["support"] = d->supports;
    json["infill"] = d->infill;
    json["layer_height"] = d->layerHeight;
    json["shells"] = Json::UInt(d->shells);
    Json::Value temperatures(Json::arrayValue);
    // The order matters: the positions follow the extruder numbers above, so the general
    // temperature stands at index 0 for the right extruder and the left one's at index 1. Both are
    // written even when only one extruder is selected.
    temperatures.append(Json::UInt(d->extruderTemperature));
    temperatures.append(Json::UInt(d->leftExtruderTemperature));
    json["extruder_temperatures"] = temperatures;
    json["heat_platform"] = d->heatPlatform;
    json["platform_temperature"] = Json::UInt(d->platformTemperature);
    json["travel_speed"] = Json::UInt(d->travelSpeed);
    json["print_speed"] = Json::UInt(d->printSpeed);
    json["default_raft_extruder"] = Json::UInt(d->defaultRaftExtruder);
    json["default_support_extruder"] = Json::UInt(d->defaultSupportExtruder);
    json["do_auto_raft"] = d->doAutoRaft;
    json["do_auto_support"] = d->doAutoSupport;
    // An unset profile path is sent as JSON null rather than as an empty string; the key itself is
    // present either way.
    json["path"] = d->profilePath.empty() ? Json::Value() : Json::Value(d->profilePath);
    return json;
}

}  // namespace brindlex
