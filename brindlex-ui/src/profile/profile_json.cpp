/*
 * Builds the JSON document that names a profile's slicer and printer types, and writes it to disk.
 * The whole text is made in memory before the file is touched, so a failure while building it
 * leaves the disk as it was.
 */
#include "brindlex-ui/profile/profile_json.h"

#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/core/slicer_type.h"

#include <json/writer.h>

#include <QSaveFile>

#include <stdexcept>

namespace brindlex {

Json::Value makeProfileJson(SlicerConfiguration::Slicer slicer,
                            const std::vector<Printer::Type>& machineTypes) {
    Json::Value doc(Json::objectValue);
    doc["slicer"] = slicerToIdentifier(slicer).toStdString();
    // Starting from an explicit array makes an empty type list come out as [] rather than null.
    Json::Value types(Json::arrayValue);
    for (Printer::Type type : machineTypes) {
        types.append(printerTypeToIdentifier(type).toStdString());
    }
    doc["machine_type"] = types;
    return doc;
}

void writeProfileJson(const QString& path, SlicerConfiguration::Slicer slicer,
                      const std::vector<Printer::Type>& machineTypes) {
    const Json::Value doc = makeProfileJson(slicer, machineTypes);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    const std::string text = Json::writeString(builder, doc) + "\n";

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so after
    // either throw an existing profile.json still has its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("Cannot open profile.json for writing");
    }
    const qint64 size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.commit()) {
        throw std::runtime_error("Cannot write profile.json");
    }
}

std::vector<Printer::Type> allMachineTypes() {
    return {Printer::CORVELA_SINGLE, Printer::CORVELA_DUAL,   Printer::CORVELA_2,
            Printer::CORVELA_2X,     Printer::QUINTOR_SINGLE, Printer::QUINTOR_DUAL};
}

}  // namespace brindlex
