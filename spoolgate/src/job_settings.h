#pragma once

#include <memory>
#include <string>

#include <brindlex/slicer_configuration.h>

namespace spoolgate {

// What the settings file of a hand-off folder asks of the print: the slicer
// configuration and the material.
struct JobSettings {
    std::unique_ptr<brindlex::SlicerConfiguration> configuration;
    std::string material;

    // From the settings file's text (JSON, comments allowed). Members that
    // are missing or not strings read as empty text. False when the text is
    // not JSON or its top level is neither an object nor null.
    static bool fromText(const std::string& text, JobSettings* settings);
};

}  // namespace spoolgate
