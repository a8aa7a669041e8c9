/*
 * Turns the JSON text of a job's settings into a slicer configuration and a material name. The
 * text is parsed first, the quality picks a preset, and density, raft and supports are then set on
 * top of it. The values for PCL come last, since they replace the infill chosen by density. A text
 * that is refused leaves the caller's settings untouched.
 */
#include "job_settings.h"

#include <memory>

#include <json/reader.h>
#include <json/value.h>

namespace spoolgate {

namespace {

std::string member(const Json::Value& settings, const char* name) {
    // A null top level passes fromText, so it arrives here too and gives every setting its
    // fallback.
    if (!settings.isObject()) return std::string();
    const Json::Value* value = settings.find(name, name + std::char_traits<char>::length(name));
    return value && value->isString() ? value->asString() : std::string();
}

// A missing or unknown quality falls back to the low preset.
brindlex::SlicerConfiguration::Preset presetFor(const std::string& quality) {
    if (quality == "psk3d:Medium") return brindlex::SlicerConfiguration::MEDIUM_QUALITY;
    if (quality == "psk3d:High") return brindlex::SlicerConfiguration::HIGH_QUALITY;
    return brindlex::SlicerConfiguration::LOW_QUALITY;
}

double infillFor(const std::string& density) {
    if (density == "psk3d:Hollow") return 0.0;
    if (density == "psk3d:Medium") return 0.4;
    if (density == "psk3d:High") return 0.7;
    if (density == "psk3d:Solid") return 1.0;
    return 0.1;  // "psk3d:Low" and anything else
}

}  // namespace

bool JobSettings::fromText(const std::string& text, JobSettings* settings) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return false;
    if (!root.isObject() && !root.isNull()) return false;

    std::unique_ptr<brindlex::SlicerConfiguration> configuration(
        brindlex::SlicerConfiguration::defaultConfiguration(
            presetFor(member(root, "psk3d:Job3DQuality"))));
    configuration->setInfill(infillFor(member(root, "psk3d:Job3DDensity")));
    // Raft and supports are on unless the text excludes them, so a missing member turns them on.
    configuration->setRaft(member(root, "psk3d:Job3DRaft") != "psk3d:RaftExcluded");
    configuration->setSupports(member(root, "psk3d:Job3DSupports") != "psk3d:SupportsExcluded");
    const std::string material = member(root, "psk3d:Job3DMaterialType");
    const std::size_t colon = material.find(':');
    // Keeps what follows the first colon: "psk3d:PCL" becomes "PCL", and a text without a colon
    // stays whole.
    settings->material = colon == std::string::npos ? material : material.substr(colon + 1);
    if (settings->material == "PCL") {
        configuration->setInfill(0.1);
        configuration->setShells(3);
        configuration->setExtruderTemperature(100);
        configuration->setPrintSpeed(45);
    }
    settings->configuration = std::move(configuration);
    return true;
}

}  // namespace spoolgate
