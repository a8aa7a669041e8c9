#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>

#include "brindlex/printer.h"

namespace brindlex {

class RecordProblems;

// The data of a Printer and its update from the service's JSON. The client
// reaches it through PrinterPrivate::of.
class PrinterPrivate {
public:
    enum UpdateType { BECAME_CONNECTED = 0, BECAME_DISCONNECTED = 1, OTHER_CHANGE = 2 };
    // What an update starts from: the record's data, or the data of a new
    // record (for a record taken up again by a new connection).
    enum Start { FROM_CURRENT, FROM_NEW };

    // Everything but the key; swapped in whole under the lock by an update.
    struct Data {
        Printer::Type type = Printer::TYPE_UNKNOWN;
        std::string displayName;
        std::string profileName;
        std::string portName;
        std::vector<std::string> machineNames;
        Printer::State state = Printer::STATE_UNKNOWN;
        bool canPrint = false;
        bool canPrintToFile = false;
        bool hasHeatedPlatform = false;
        int numberOfToolheads = 0;
        std::vector<int> toolheadTargetTemperature;
        ToolTemperature toolTemperature;
        Printer::BuildVolume buildVolume;
        FirmwareVersion firmwareVersion;
    };

    explicit PrinterPrivate(const MachineName& key);
    PrinterPrivate(const PrinterPrivate& other);

    static PrinterPrivate& of(Printer& printer) { return *printer.d; }
    static const PrinterPrivate& of(const Printer& printer) { return *printer.d; }

    // Fills the record from the printer's JSON object and tells how its
    // connection changed. Problems are logged; the record keeps the values
    // it cannot read.
    UpdateType updateFromJson(const Json::Value& json, Start start = FROM_CURRENT);

    // A copy of the data taken under the lock.
    Data data() const;

    template <typename T>
    T get(T Data::*member) const {
        std::lock_guard<std::mutex> lock(mutex);
        return current.*member;
    }

    const MachineName key;

private:
    mutable std::mutex mutex;
    Data current;
};

Printer::State stateFromString(const std::string& text);
Printer::BuildVolume parseBounds(const Json::Value& printerJson);
// The same, reporting its problem among those of the whole record.
Printer::BuildVolume parseBounds(const Json::Value& printerJson, RecordProblems& problems);
FirmwareVersion parseFirmwareVersion(const Json::Value& printerJson);
Printer::Type printerTypeFromName(const std::string& text);

}  // namespace brindlex
