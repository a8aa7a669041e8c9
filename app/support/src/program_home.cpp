#include <app_support/program_home.h>

#include <testsupport/temp_dir.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace apptest {

namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void setVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// Qt looks the user's settings folder up once per process; each home sets
// it for the INI format while it lives, and the outer home's comes back.
std::vector<QString>& settingsFolders() {
    static std::vector<QString> folders;
    return folders;
}

// Gives every test of the program a home of its own, also those that do not
// make one themselves; a home a test makes lies within it.
class HomePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        home =
            std::make_unique<ProgramHome>(keyringInEnvironment() ? ProgramHome::Keyring::OwnSession
                                                                 : ProgramHome::Keyring::Hidden);
    }
    void OnTestEnd(const ::testing::TestInfo&) override { home.reset(); }

private:
    // Set by run_in_keyring_session.sh.
    static bool keyringInEnvironment() { return std::getenv("SUITE_KEYRING_SESSION") != nullptr; }

    std::unique_ptr<ProgramHome> home;
};

const bool kHomePerTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
    return true;
}();

}  // namespace

ProgramHome::ProgramHome(Keyring keyring) {
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrell"));
    QCoreApplication::setApplicationName(QStringLiteral("Loomstead"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    settingsFolders().push_back(QString::fromStdString(home_.configHome()));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolders().back());
    overrideVariable("LOOMSTEAD_SYSTEM_INI", machineSettingsFile().toStdString());
    if (keyring == Keyring::Hidden) {
        overrideVariable("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        overrideVariable("DISPLAY", std::nullopt);
    }
}

ProgramHome::~ProgramHome() {
    settingsFolders().pop_back();
    if (!settingsFolders().empty()) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolders().back());
    }
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        setVariable(it->first.c_str(), it->second);
    }
}

void ProgramHome::overrideVariable(const char* name, const std::optional<std::string>& value) {
    saved_.emplace_back(name, variable(name));
    setVariable(name, value);
}

QString ProgramHome::path() const { return QString::fromStdString(home_.path()); }

QString ProgramHome::filePath(const QString& name) const { return QDir(path()).filePath(name); }

QString ProgramHome::thingsPath() const { return filePath(QStringLiteral("My Things")); }

QString ProgramHome::settingsFile() const {
    return QDir(QString::fromStdString(home_.configHome()))
        .filePath(QStringLiteral("Vantrell/Loomstead.ini"));
}

QByteArray ProgramHome::settingsBytes() const {
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ProgramHome::dataHome() const { return QString::fromStdString(home_.dataHome()); }

QString ProgramHome::machineSettingsFile() const {
    return filePath(QStringLiteral("machine/system.ini"));
}

void ProgramHome::setInstallPaths(const std::vector<std::pair<QString, QString>>& groups) {
    std::string text;
    for (const auto& group : groups) {
        text += "[" + group.first.toStdString() + "]\nInstallPath=" + group.second.toStdString() +
                "\n\n";
    }
    testsupport::writeFile(machineSettingsFile().toStdString(), text);
}

}  // namespace apptest
