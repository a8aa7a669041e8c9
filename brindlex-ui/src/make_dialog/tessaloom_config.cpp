/*
 * Loads a JSON document from disk and writes one back, reporting failure in both directions as
 * std::runtime_error. Writing goes through QSaveFile, so the target is replaced only by a
 * successful commit and otherwise keeps its former content.
 */
#include "brindlex-ui/make_dialog/tessaloom_config.h"

#include "profile/profile_files.h"

#include <json/writer.h>

#include <QFile>
#include <QSaveFile>

#include <memory>
#include <stdexcept>
#include <string>

namespace brindlex {

Json::Value readTessaloomConfig(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        throw std::runtime_error("Failed to open tessaloom.json");
    }
    // The round trip through QString turns malformed byte sequences into replacement characters,
    // so the parser is handed valid UTF-8.
    const QByteArray text = QString::fromUtf8(file.readAll()).toUtf8();
    Json::Value document;
    if (!profile_files::parseCommentedJson(text, document)) {
        throw std::runtime_error("Failed to parse tessaloom.json");
    }
    return document;
}

void writeTessaloomConfig(const QString& path, const Json::Value& document) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    const std::string text = Json::writeString(builder, document) + "\n";
    QSaveFile file(path);
    // The chain stops at the first failure, so commit is not reached after a short write or a
    // failed flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        // A short write shows only here: commit() alone would put a cut
        // document in place.
        !file.flush() || !file.commit()) {
        throw std::runtime_error("Failed to open tessaloom.json for write");
    }
}

}  // namespace brindlex
