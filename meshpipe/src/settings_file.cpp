/*
 * Serializes the settings to text and writes it to the path, treating a failed open, a short write
 * and a failed close alike as errors.
 */
#include "settings_file.h"

#include <cerrno>
#include <cstdio>

#include <json/writer.h>

#include "trace.h"

namespace MS3DPrintDriver_Render_Filter {

void writeSettingsFile(const std::string& path, const Json::Value& settings) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["commentStyle"] = "None";
    builder["emitUTF8"] = true;
    const std::string text = Json::writeString(builder, settings) + "\n";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) MESHPIPE_THROW(hresultFromErrno(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Kept before fclose, which may change errno and so hide why the write fell short.
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written) MESHPIPE_THROW(hresultFromErrno(writeError));
    if (!closed) MESHPIPE_THROW(hresultFromErrno(errno));
}

}  // namespace MS3DPrintDriver_Render_Filter
