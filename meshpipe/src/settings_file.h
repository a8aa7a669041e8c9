#pragma once

#include <string>

#include <json/value.h>

namespace MS3DPrintDriver_Render_Filter {

// Writes the job's settings as one compact JSON text (members in ascending
// byte order of their keys) and a line feed. A file that cannot be written
// whole throws hr_error: the port monitor must not print with settings lost.
void writeSettingsFile(const std::string& path, const Json::Value& settings);

}  // namespace MS3DPrintDriver_Render_Filter
