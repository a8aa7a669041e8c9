#include "profile/profile_files.h"

#include "brindlex-ui/util/text_editor.h"
#include "util/ui_log.h"

#include <json/reader.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace brindlex {
namespace profile_files {

bool parseCommentedJson(const QByteArray& text, Json::Value& document) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.constData(), text.constData() + text.size(), &document, &errors);
}

Json::Value parseProfileJson(const QByteArray& text) {
    Json::Value doc;
    if (!parseCommentedJson(text, doc)) {
        throw std::runtime_error("profile.json does not contain valid JSON");
    }
    return doc;
}

namespace {

// Starts the editor named by an environment variable, if one is named.
bool startEditorFrom(const char* variable, const QString& file) {
    QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
    if (command.isEmpty()) return false;
    const QString program = command.takeFirst();
    command << file;
    if (QProcess::startDetached(program, command)) return true;
    BRINDLEX_UI_LOG(LogError, QString("Failed to start %1 (from $%2) for %3")
                                  .arg(program, QLatin1String(variable), file));
    return false;
}

}  // namespace

void openInEditor(const QString& path) {
    const QString file = QFileInfo(path).absoluteFilePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file))) return;
    if (startEditorFrom("VISUAL", file) || startEditorFrom("EDITOR", file)) return;
    if (openInTextEditor(file)) return;
    throw std::runtime_error("Cannot open " + file.toStdString() + " in an editor");
}

}  // namespace profile_files
}  // namespace brindlex
