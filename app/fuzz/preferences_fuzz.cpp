// Reads the printing program's preferences file as the program does: the
// fuzzer's bytes are the user's INI settings file, and every getter reads
// it (then the two setters that read before they write). Getters never
// throw: malformed values read as their defaults.
//   ASAN_OPTIONS=detect_leaks=0 app_preferences_fuzz [corpus folder]

#include "core/preferences.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* home = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A home of its own: nothing reaches the user's settings, keyring or
    // things folder.
    home = new QTemporaryDir;
    if (!home->isValid()) std::abort();
    qputenv("HOME", QFile::encodeName(home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home->filePath(QStringLiteral(".config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home->filePath(QStringLiteral(".local/share"))));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    new QCoreApplication(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrell"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file name of its own per input: the toolkit keeps settings files it
    // has read, and one written within the same moment at the same size
    // would not be read again.
    static unsigned long run = 0;
    QCoreApplication::setApplicationName(QStringLiteral("Loomstead%1").arg(++run));
    const QString file =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Vantrell/%1.ini").arg(QCoreApplication::applicationName()));
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile ini(file);
        if (!ini.open(QIODevice::WriteOnly)) std::abort();
        ini.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    {
        Preferences preferences(Vantrell::Version(2, 4, 1, 43), nullptr);
        preferences.dataTracking();
        preferences.firstRunMessageShown();
        preferences.skipUpdateCheck();
        preferences.syncScansToGallerion();
        preferences.lastMachineType();
        preferences.lastOpenDir();
        preferences.lastPrintFromFileDir();
        preferences.lastSaveDir();
        preferences.lastWindowGeometry();
        preferences.leftExtruderColor();
        preferences.rightExtruderColor();
        preferences.recentFilesList();
        preferences.postUpgradeMessageVersion();
        preferences.skyBoxScale();
        preferences.gallerionAccessToken();
        const Preferences::Graphics graphics = preferences.graphics();
        skyboxPathPrefix(graphics);
        for (int side = Preferences::SkyboxFront; side <= Preferences::SkyboxBottom; ++side) {
            preferences.skyboxImage(static_cast<Preferences::SkyboxSide>(side));
        }
        // A stored maximum below one (or one that reads as no number) keeps
        // no recent files; the setters' effects are checked on a readable
        // file that keeps some.
        const bool readable = preferences.settings()->status() == QSettings::NoError &&
                              preferences.value(QStringLiteral("maxRecentFiles"), 10).toInt() >= 1;
        preferences.addRecentFile(QStringLiteral("/fuzz/model.stl"));
        if (readable &&
            preferences.recentFilesList().value(0) != QStringLiteral("/fuzz/model.stl")) {
            std::abort();
        }
        preferences.setMaxRecentFiles(2);
        if (readable && preferences.recentFilesList().size() > 2) std::abort();
    }
    QFile::remove(file);
    return 0;
}
