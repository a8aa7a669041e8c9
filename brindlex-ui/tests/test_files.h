#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

namespace test {

// Writes a small file, creating its folders.
void writeFile(const QString& path, const QByteArray& content = "x");
QByteArray readFile(const QString& path);

// The message of the std::runtime_error the action throws, or "(no error)";
// any other exception gives "(unexpected exception) <its message>".
std::string errorOf(const std::function<void()>& action);

// Makes a symbolic link at linkPath pointing to target.
void makeLink(const QString& target, const QString& linkPath);

// Writes an executable script at programPath that stands in for a program
// the code starts: it writes its own name and then each argument it got, one
// per line, to recordPath (whole, so that a test may wait for the file).
void writeRecordingProgram(const QString& programPath, const QString& recordPath);

}  // namespace test
