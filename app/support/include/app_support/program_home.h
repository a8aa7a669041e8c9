#pragma once

#include <testsupport/scoped_home.h>

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The surroundings of the printing program for one test: a fresh HOME with
// its XDG folders, the program's names and the INI settings format as the
// start-up code sets them, and machine-wide settings read from a file in the
// temporary home (empty until the test writes it). Everything comes back
// when it goes. Every test of a program that links app_program_home runs in
// a home of its own; a test makes one itself to reach its folders.
//
// Qt's folder of user INI settings follows the home while it lives.
//
// Unless the test runs in a keyring session of its own, the desktop session
// is hidden (no D-Bus session address, no display), so nothing reaches the
// keyring of the user who runs the tests.
class ProgramHome {
public:
    enum class Keyring { Hidden, OwnSession };

    explicit ProgramHome(Keyring keyring = Keyring::Hidden);
    ~ProgramHome();
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    QString path() const;
    QString filePath(const QString& name) const;
    // "My Things" in the home folder.
    QString thingsPath() const;
    // The user's settings file of the program.
    QString settingsFile() const;
    // Its bytes; empty when there is none.
    QByteArray settingsBytes() const;
    QString dataHome() const;

    QString machineSettingsFile() const;
    // Writes the machine-wide settings file: pairs of group and InstallPath.
    void setInstallPaths(const std::vector<std::pair<QString, QString>>& groups);

    testsupport::ScopedHome& home() { return home_; }

private:
    void overrideVariable(const char* name, const std::optional<std::string>& value);

    testsupport::ScopedHome home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace apptest
