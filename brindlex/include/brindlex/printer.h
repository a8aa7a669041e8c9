#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <brindlex/firmware_version.h>
#include <brindlex/machine_name.h>
#include <brindlex/tool_temperature.h>
#include <brindlex/vector3f.h>

namespace brindlex {

class PrinterPrivate;

// One machine as the service reports it: an attached printer, or an
// archetype that stands for a printer model (canPrint false). The client
// updates the record on its reader thread while other threads read it; every
// accessor returns a consistent copy.
class Printer {
public:
    using Key = MachineName;

    enum Type : int {
        TYPE_UNKNOWN = 0,
        CORVELA_SINGLE = 1,
        CORVELA_DUAL = 2,
        CORVELA_2 = 3,
        CORVELA_2X = 4,
        QUINTOR_SINGLE = 5,
        QUINTOR_DUAL = 6,
    };

    enum State : int {
        DISCONNECTED = 0,
        BUSY = 1,
        IDLE = 2,
        OPERATION = 3,
        PAUSED = 4,
        STATE_UNKNOWN = 5,
    };

    // A toolhead index: 0 the right (or only) extruder, 1 the left one.
    using Toolhead = int;
    // An axis of a jog move; the extruders are moved by their toolhead index.
    using Axis = int;

    // The minimum and the maximum corner of the build volume, in millimetres.
    using BuildVolume = std::pair<Vector3f, Vector3f>;

    explicit Printer(const MachineName& key);
    Printer(const Printer& other);
    Printer& operator=(const Printer& other);
    ~Printer();

    const Key& key() const;
    Type type() const;
    std::string displayName() const;
    std::string profileName() const;
    std::string portName() const;
    std::vector<std::string> machineNames() const;
    State state() const;
    bool canPrint() const;
    bool canPrintToFile() const;
    bool hasHeatedPlatform() const;
    // True when the printer can print and its state is known and not
    // DISCONNECTED.
    bool isConnected() const;
    int numberOfToolheads() const;
    int numberOfExtruders() const { return numberOfToolheads(); }
    // Target temperature per toolhead index, 0 when not heating.
    std::vector<int> toolheadTargetTemperature() const;
    ToolTemperature toolTemperature() const;
    BuildVolume buildVolume() const;
    float buildVolumeXmin() const;
    float buildVolumeYmin() const;
    float buildVolumeZmin() const;
    float buildVolumeXmax() const;
    float buildVolumeYmax() const;
    float buildVolumeZmax() const;
    FirmwareVersion firmwareVersion() const;

    // Records order by key, so sets of printers hold one per key.
    bool operator<(const Printer& other) const { return key() < other.key(); }

private:
    friend class PrinterPrivate;
    std::unique_ptr<PrinterPrivate> d;
};

}  // namespace brindlex
