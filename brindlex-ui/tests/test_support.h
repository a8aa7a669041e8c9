#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <string>

class QWidget;

namespace test {

// Everything written to the global log since the last clearLog(), one
// message per line.
std::string logText();
void clearLog();

// Writes a small file, creating its folders.
void writeFile(const QString& path, const QByteArray& content = "x");
QByteArray readFile(const QString& path);

// The message of the std::runtime_error the action throws, or "(no error)".
std::string errorOf(const std::function<void()>& action);

// Makes a symbolic link at linkPath pointing to target.
void makeLink(const QString& target, const QString& linkPath);

// Runs the action on the next modal dialog once it is shown (from inside its
// event loop), so that a test can answer a dialog that blocks.
void whenModalShown(std::function<void(QWidget*)> action);

}  // namespace test
