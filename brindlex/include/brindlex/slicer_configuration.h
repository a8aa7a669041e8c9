#pragma once

#include <memory>
#include <string>

#include <json/value.h>

namespace brindlex {

// The slicing settings sent to the service with a print, print-to-file or
// slice job.
class SlicerConfiguration {
public:
    enum Slicer : int { TESSALOOM = 0 };

    // Which extruder prints the model; sent as the service's own numbering:
    // LEFT "1", RIGHT "0", BOTH "0, 1".
    enum Extruder : int { LEFT = 0, RIGHT = 1, BOTH = 2 };

    enum Preset : int { LOW_QUALITY = 0, MEDIUM_QUALITY = 1, HIGH_QUALITY = 2 };

    SlicerConfiguration();
    SlicerConfiguration(const SlicerConfiguration& other);
    SlicerConfiguration& operator=(const SlicerConfiguration& other);
    ~SlicerConfiguration();

    // A new configuration with the defaults changed by the preset; the caller
    // owns it. An unknown preset gives the plain defaults.
    static SlicerConfiguration* defaultConfiguration(Preset preset);

    Slicer slicer() const;
    void setSlicer(Slicer slicer);
    Extruder extruder() const;
    void setExtruder(Extruder extruder);
    bool raft() const;
    void setRaft(bool raft);
    bool supports() const;
    void setSupports(bool supports);
    double infill() const;  // fraction 0 to 1
    void setInfill(double infill);
    double layerHeight() const;  // millimetres
    void setLayerHeight(double layerHeight);
    unsigned int shells() const;
    void setShells(unsigned int shells);
    unsigned int extruderTemperature() const;  // the right extruder
    void setExtruderTemperature(unsigned int temperature);
    unsigned int leftExtruderTemperature() const;
    void setLeftExtruderTemperature(unsigned int temperature);
    bool heatPlatform() const;
    void setHeatPlatform(bool heatPlatform);
    unsigned int platformTemperature() const;
    void setPlatformTemperature(unsigned int temperature);
    unsigned int printSpeed() const;
    void setPrintSpeed(unsigned int speed);
    unsigned int travelSpeed() const;
    void setTravelSpeed(unsigned int speed);
    unsigned int defaultRaftExtruder() const;
    void setDefaultRaftExtruder(unsigned int extruder);
    unsigned int defaultSupportExtruder() const;
    void setDefaultSupportExtruder(unsigned int extruder);
    bool doAutoRaft() const;
    void setDoAutoRaft(bool doAutoRaft);
    bool doAutoSupport() const;
    void setDoAutoSupport(bool doAutoSupport);
    // A custom slicer profile; empty for none.
    const std::string& profilePath() const;
    void setProfilePath(const std::string& path);

    // "TESSALOOM" for the one slicer, empty for any other value.
    std::string slicerName() const;

    // The settings object of a job request.
    Json::Value toJson() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
