// Small file helpers shared by every test program of the library.
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace test {

// An existing file is overwritten. The result of mkpath is not looked at, as a missing folder
// makes the open below fail. That ASSERT only leaves this helper: the failure is recorded, but the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    } catch (const std::exception& e) {
        // Not the error type the code promises.
        return std::string("(unexpected exception) ") + e.what();
    }
    return "(no error)";
}

void makeLink(const QString& target, const QString& linkPath) {
    ASSERT_TRUE(QFile::link(target, linkPath)) << linkPath.toStdString();
}

// The script writes to a .tmp file and then renames it, so recordPath appears only when complete.
// Called as "tool" with the arguments "a b" and "c", it records three lines: tool, a b, c. Paths
// are put in single quotes and must not contain one.
void writeRecordingProgram(const QString& programPath, const QString& recordPath) {
    const QString name = QFileInfo(programPath).fileName();
    writeFile(programPath,
              QString("#!/bin/sh\n{ printf '%s\\n' '" + name +
                      "'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + recordPath +
                      ".tmp'\nmv '" + recordPath + ".tmp' '" + recordPath + "'\n")
                  .toUtf8());
    ASSERT_TRUE(
        QFile::setPermissions(programPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

}  // namespace test
