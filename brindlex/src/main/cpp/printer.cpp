/*
 * Holds what is known about one printer and refreshes it from the service's JSON. Printer is a
 * thin front whose getters copy single values out of PrinterPrivate under its mutex. An update
 * parses into a private copy, compares the connection state before and after, and swaps the copy
 * in under the same mutex. The parsers at the end turn single members into typed values and fall
 * back to a default or unknown value, with faults of the record gathered through one
 * RecordProblems per update.
 */
#include "brindlex/printer.h"

#include "brindlex/json_extract.h"
#include "brindlex/log.h"
#include "printer_private.h"
#include "record_problems.h"

namespace brindlex {

namespace {

// BUSY, IDLE, OPERATION and PAUSED all count as connected. updateFromJson applies this to the old
// and the new state to find a transition.
bool isConnectedState(Printer::State state) {
    return state != Printer::DISCONNECTED && state != Printer::STATE_UNKNOWN;
}

void reportMissing(RecordProblems& problems, const char* key) {
    problems.report(std::string("Missing or invalid ") + key + " in printer: ");
}

// On a missing or wrongly typed member the target is left as it was, so an update from the current
// data keeps the earlier value and only logs the problem. readBool works the same way.
void readString(const Json::Value& json, const char* key, std::string& target,
                RecordProblems& problems) {
    const Json::Value* value = findMember(json, key);
    if (value != nullptr && value->isString()) {
        target = value->asString();
    } else {
        reportMissing(problems, key);
    }
}

void readBool(const Json::Value& json, const char* key, bool& target, RecordProblems& problems) {
    const Json::Value* value = findMember(json, key);
    if (value != nullptr && value->isBool()) {
        target = value->asBool();
    } else {
        reportMissing(problems, key);
    }
}

}  // namespace

// ---- Printer ---------------------------------------------------------------

Printer::Printer(const MachineName& key) : d(std::make_unique<PrinterPrivate>(key)) {}

// A deep copy: the new Printer gets its own data and its own mutex, so later updates of one do not
// show in the other.
Printer::Printer(const Printer& other) : d(std::make_unique<PrinterPrivate>(*other.d)) {}

// The whole private object is replaced because its key is const and could not be assigned. A
// reference obtained earlier from key() dies with the old object.
Printer& Printer::operator=(const Printer& other) {
    if (this != &other) {
        d = std::make_unique<PrinterPrivate>(*other.d);
    }
    return *this;
}

Printer::~Printer() = default;

const Printer::Key& Printer::key() const { return d->key; }

Printer::Type Printer::type() const { return d->get(&PrinterPrivate::Data::type); }

std::string Printer::displayName() const { return d->get(&PrinterPrivate::Data::displayName); }

std::string Printer::profileName() const { return d->get(&PrinterPrivate::Data::profileName); }

std::string Printer::portName() const { return d->get(&PrinterPrivate::Data::portName); }

std::vector<std::string> Printer::machineNames() const {
    return d->get(&PrinterPrivate::Data::machineNames);
}

Printer::State Printer::state() const { return d->get(&PrinterPrivate::Data::state); }

bool Printer::canPrint() const { return d->get(&PrinterPrivate::Data::canPrint); }

bool Printer::canPrintToFile() const { return d->get(&PrinterPrivate::Data::canPrintToFile); }

bool Printer::hasHeatedPlatform() const { return d->get(&PrinterPrivate::Data::hasHeatedPlatform); }

bool Printer::isConnected() const {
    // One snapshot serves both tests. Two separate get calls could take canPrint from before an
    // update and the state from after it.
    const PrinterPrivate::Data data = d->data();
    return data.canPrint && isConnectedState(data.state);
}

int Printer::numberOfToolheads() const { return d->get(&PrinterPrivate::Data::numberOfToolheads); }

std::vector<int> Printer::toolheadTargetTemperature() const {
    return d->get(&PrinterPrivate::Data::toolheadTargetTemperature);
}

ToolTemperature Printer::toolTemperature() const {
    return d->get(&PrinterPrivate::Data::toolTemperature);
}

Printer::BuildVolume Printer::buildVolume() const {
    return d->get(&PrinterPrivate::Data::buildVolume);
}

// Each of the six corner getters takes its own copy under the lock. Code that needs corners that
// belong together should call buildVolume() once and use its two vectors.
float Printer::buildVolumeXmin() const { return buildVolume().first.x; }

float Printer::buildVolumeYmin() const { return buildVolume().first.y; }

float Printer::buildVolumeZmin() const { return buildVolume().first.z; }

float Printer::buildVolumeXmax() const { return buildVolume().second.x; }

float Printer::buildVolumeYmax() const { return buildVolume().second.y; }

float Printer::buildVolumeZmax() const { return buildVolume().second.z; }

FirmwareVersion Printer::firmwareVersion() const {
    return d->get(&PrinterPrivate::Data::firmwareVersion);
}

// ---- PrinterPrivate --------------------------------------------------------

PrinterPrivate::PrinterPrivate(const MachineName& key) : key(key) {}

// Goes through other.data() so that the source is locked while it is copied. The mutex itself is
// not copied; the new object starts with a fresh one.
PrinterPrivate::PrinterPrivate(const PrinterPrivate& other)
    : key(other.key), current(other.data()) {}

PrinterPrivate::Data PrinterPrivate::data() const {
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

// Returns how the connection changed, for the caller to act on. JSON that is not an object changes
// nothing and counts as OTHER_CHANGE. Otherwise the members are handled one by one, and a fault in
// one does not stop the others from being taken over.
PrinterPrivate::UpdateType PrinterPrivate::updateFromJson(const Json::Value& json, Start start) {
    if (!json.isObject()) {
        BRINDLEX_LOG_ERROR << "Printer info not an object: " << excerptText(json) << std::endl;
        return OTHER_CHANGE;
    }
    // Work on a copy and swap it in at the end, so readers never see a
    // half-updated record.
    Data next = start == FROM_NEW ? Data() : data();
    // Has to be saved before "state" is read below. With FROM_NEW it is STATE_UNKNOWN, so a record
    // taken up again in a connected state reports BECAME_CONNECTED even if it was connected
    // before.
    const Printer::State oldState = next.state;
    RecordProblems problems(json);

    readString(json, "displayName", next.displayName, problems);
    readBool(json, "canPrint", next.canPrint, problems);
    readBool(json, "canPrintToFile", next.canPrintToFile, problems);
    {
        const Json::Value* value = findMember(json, "numberOfToolheads");
        if (value == nullptr || !readInt(*value, next.numberOfToolheads)) {
            reportMissing(problems, "numberOfToolheads");
        }
    }
    {
        const Json::Value* value = findMember(json, "state");
        if (value != nullptr && value->isString()) {
            next.state = stateFromString(value->asString());
        } else {
            reportMissing(problems, "state");
        }
    }
    readBool(json, "hasHeatedPlatform", next.hasHeatedPlatform, problems);

    // An absent list empties the names, while a value of another type is logged and keeps the old
    // ones. Within an array, entries that are not strings are logged and skipped.
    if (const Json::Value* names = findMember(json, "machineNames")) {
        if (names->isArray()) {
            next.machineNames.clear();
            for (const Json::Value& name : *names) {
                if (name.isString()) {
                    next.machineNames.push_back(name.asString());
                } else {
                    BRINDLEX_LOG_ERROR << "Machine name not a string: " << excerptText(name)
                                       << std::endl;
                }
            }
        } else {
            BRINDLEX_LOG_ERROR << "machineNames not an array: " << excerptText(*names) << std::endl;
        }
    } else {
        next.machineNames.clear();
    }

    readString(json, "profile_name", next.profileName, problems);
    // Unlike the strings and flags above, the volume is replaced in any case: a missing or invalid
    // one gives the default bounds, not the previous ones.
    next.buildVolume = parseBounds(json, problems);

    UpdateType result = OTHER_CHANGE;
    // Only a crossing between the two groups of states counts: DISCONNECTED to IDLE gives
    // BECAME_CONNECTED, IDLE to PAUSED stays OTHER_CHANGE. canPrint plays no part here, although
    // isConnected() also asks for it.
    if (isConnectedState(oldState) && !isConnectedState(next.state)) {
        result = BECAME_DISCONNECTED;
    } else if (!isConnectedState(oldState) && isConnectedState(next.state)) {
        result = BECAME_CONNECTED;
    }

    const Json::Value* printerType = findMember(json, "printerType");
    if (printerType != nullptr && printerType->isString()) {
        next.type = printerTypeFromName(printerType->asString());
    } else {
        problems.report("Missing or invalid printerType: ");
    }

    // An absent or null port name is accepted without a log entry and leaves the previous name in
    // place.
    const Json::Value* portName = findMember(json, "port_name");
    if (portName != nullptr && portName->isString()) {
        next.portName = portName->asString();
    } else if (portName != nullptr && !portName->isNull()) {
        problems.report("Invalid port_name in printer: ");
    }

    next.firmwareVersion = parseFirmwareVersion(json);

    const Json::Value* temperature = findMember(json, "temperature");
    if (temperature != nullptr && temperature->isObject()) {
        // A temperature object replaces the earlier readings as a whole, so a tool it does not
        // mention loses its value. Without the member the old readings stay.
        next.toolTemperature = ToolTemperature();
        if (const Json::Value* tools = findMember(*temperature, "tools")) {
            int degrees = 0;
            const Json::Value* tool0 = findMember(*tools, "0");
            if (tool0 != nullptr && readTruncatedInt(*tool0, degrees)) {
                next.toolTemperature.tools.push_back(degrees);
                // Tool 1 is looked at only once tool 0 has been stored, so that a position in the
                // vector equals the tool's number.
                const Json::Value* tool1 = findMember(*tools, "1");
                if (tool1 != nullptr && readTruncatedInt(*tool1, degrees)) {
                    next.toolTemperature.tools.push_back(degrees);
                }
            }
            if (!tools->isObject()) {
                BRINDLEX_LOG_ERROR << "Invalid tool temperatures: " << excerptText(*tools)
                                   << std::endl;
            }
        }
        if (const Json::Value* platforms = findMember(*temperature, "heated_platforms")) {
            int degrees = 0;
            // Only the first platform is read. The emptiness test must come before the access to
            // element 0; an empty array is accepted and leaves no reading.
            if (platforms->isArray() && !platforms->empty() &&
                readTruncatedInt((*platforms)[0], degrees)) {
                next.toolTemperature.heatedPlatforms.push_back(degrees);
            } else if (!platforms->isArray()) {
                BRINDLEX_LOG_ERROR << "Invalid platform temperatures: " << excerptText(*platforms)
                                   << std::endl;
            }
        }
    } else if (temperature != nullptr) {
        BRINDLEX_LOG_ERROR << "Invalid temperature: " << excerptText(*temperature) << std::endl;
    }

    // Cleared before the look-up, so targets that are absent, null or of the wrong type leave an
    // empty list. Inside an array, entries that cannot be read as integers are dropped without a
    // log entry.
    next.toolheadTargetTemperature.clear();
    const Json::Value* targets = findMember(json, "toolhead_target_temperature");
    if (targets != nullptr && targets->isArray()) {
        for (const Json::Value& target : *targets) {
            int degrees = 0;
            if (readInt(target, degrees)) {
                next.toolheadTargetTemperature.push_back(degrees);
            }
        }
    } else if (targets != nullptr && !targets->isNull()) {
        BRINDLEX_LOG_ERROR << "Invalid toolhead_target_temperature: " << excerptText(*targets)
                           << std::endl;
    }

    // The lock is taken only now, so that parsing and logging do not hold up the getters. Nothing
    // may use next after the move; the result was worked out above for that reason.
    std::lock_guard<std::mutex> lock(mutex);
    current = std::move(next);
    return result;
}

// ---- Parsers ---------------------------------------------------------------

Printer::State stateFromString(const std::string& text) {
    // The position in this table is cast to the enum, so the order must match the values of
    // Printer::State: "IDLE" at index 2 becomes the state with value 2. A new name also needs a
    // higher loop bound.
    static const char* const kNames[] = {"DISCONNECTED", "BUSY", "IDLE", "OPERATION", "PAUSED"};
    for (int i = 0; i < 5; ++i) {
        if (text == kNames[i]) {
            return static_cast<Printer::State>(i);
        }
    }
    // The misspelling is kept: log readers search for this text.
    BRINDLEX_LOG_ERROR << "Invlaid machine state string: " << text << std::endl;
    return Printer::STATE_UNKNOWN;
}

// For callers that parse the bounds alone: it gives the problem its own log entry with an excerpt
// of the record.
Printer::BuildVolume parseBounds(const Json::Value& printerJson) {
    RecordProblems problems(printerJson);
    return parseBounds(printerJson, problems);
}

Printer::BuildVolume parseBounds(const Json::Value& printerJson, RecordProblems& problems) {
    const Json::Value* volume = findMember(printerJson, "build_volume");
    if (volume == nullptr) {
        problems.report("Missing build_volume: ");
        return {};
    }
    float size[3] = {0, 0, 0};
    // Exactly three readable numbers are required; the loop stops at the first one that fails, and
    // then none of the sizes is used.
    bool ok = volume->isArray() && volume->size() == 3;
    for (Json::ArrayIndex i = 0; ok && i < 3; ++i) {
        ok = readFloat((*volume)[i], size[i]);
    }
    if (!ok) {
        problems.report("Invalid build_volume: ");
        return {};
    }
    Printer::BuildVolume bounds;
    // The origin lies in the middle of the platform in x and y and on its surface in z. A volume
    // of 200, 100, 150 runs from (-100, -50, 0) to (100, 50, 150).
    bounds.first = Vector3f{-size[0] / 2, -size[1] / 2, 0.0f};
    bounds.second = Vector3f{size[0] / 2, size[1] / 2, size[2]};
    return bounds;
}

FirmwareVersion parseFirmwareVersion(const Json::Value& printerJson) {
    const Json::Value* value = findMember(printerJson, "firmware_version");
    if (value == nullptr) {
        BRINDLEX_LOG_ERROR << "Firmware version not received" << std::endl;
        return FirmwareVersion();
    }
    // An explicit null is taken as a version not known and is not logged, whereas an absent member
    // is.
    if (value->isNull()) {
        return FirmwareVersion();
    }
    int number = 0;
    if (!readInt(*value, number)) {
        BRINDLEX_LOG_ERROR << "Firmware version has unexpected type: " << excerptText(*value)
                           << std::endl;
        return FirmwareVersion();
    }
    // Anything below 100, negative numbers included, would give no major part in the split below.
    if (number < 100) {
        BRINDLEX_LOG_ERROR << "Firmware version too small" << std::endl;
        return FirmwareVersion();
    }
    // The hundreds are the major part and the last two digits the minor part: 705 becomes 7 and 5,
    // 100 becomes 1 and 0.
    return FirmwareVersion(number / 100, number % 100);
}

Printer::Type printerTypeFromName(const std::string& text) {
    struct Entry {
        const char* name;
        Printer::Type type;
    };
    static const Entry kTypes[] = {
        {"The Corvela Single", Printer::CORVELA_SINGLE},
        {"The Corvela Dual", Printer::CORVELA_DUAL},
        {"The Corvela 2", Printer::CORVELA_2},
        {"The Corvela 2X", Printer::CORVELA_2X},
        {"Quintor Single, Feedwise Mk6 or Mk7", Printer::QUINTOR_SINGLE},
        // Two blanks before "Mk6": the service's own text.
        {"Quintor Dual, Feedwise  Mk6 or Mk7", Printer::QUINTOR_DUAL},
    };
    // The whole text must match, including case and blanks. An unlisted name gives TYPE_UNKNOWN
    // without a log entry.
    for (const Entry& entry : kTypes) {
        if (text == entry.name) {
            return entry.type;
        }
    }
    return Printer::TYPE_UNKNOWN;
}

}  // namespace brindlex
