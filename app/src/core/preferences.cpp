/*
 * Reads and writes the program's preferences through one INI settings object. The typed getters go
 * through value(), which tries that object, then a second default-constructed one, then the
 * caller's default; setters write to the first object only. Where a setter emits a signal, it has
 * already stored the value that the signal carries, except for an access token that could not be
 * sealed. That token is sealed before storing and opened on reading. Skybox sources and colours
 * pass through the free functions at the end, which turn bad input into a usable value.
 */
#include "core/preferences.h"

#include "core/user_folders.h"
#include "platform/user_data_protection.h"
#include "core/version_text.h"

#include <brindlex-ui/core/printer_type.h>
#include <brindlex-ui/widgets/color_combo_box.h>
#include <brindlex/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <stdexcept>

using suite::versionToString;

namespace {

// Serves both as the settings key and as the second argument of protect and unprotect. If the text
// changes, a token stored under the old one is no longer found.
const char kTokenKey[] = "gallerionAccessToken";

struct SkyboxSourceName {
    Preferences::Graphics::SkyboxSource source;
    const char* identifier;
    const char* prefix;
};

// Searched in both directions, by source and by identifier, so a new source needs just one row
// here. The first row doubles as the fallback, and a null prefix marks the source whose folder
// comes from the settings. The identifiers are written to users' files: after a rename, a stored
// old name reads as the default.
const SkyboxSourceName kSkyboxSources[] = {
    {Preferences::Graphics::SkyboxDefault, "default", ":/skyboxes/default/"},
    {Preferences::Graphics::SkyboxSubtle, "subtle", ":/skyboxes/subtle/"},
    {Preferences::Graphics::SkyboxCustom, "custom", nullptr},
};

// Returns a pointer into the static table, or null for a number outside the enum; both callers
// then use the first row.
const SkyboxSourceName* findSource(Preferences::Graphics::SkyboxSource source) {
    for (const SkyboxSourceName& entry : kSkyboxSources) {
        if (entry.source == source) {
            return &entry;
        }
    }
    BRINDLEX_LOG_ERROR << "Invalid SkyboxSource " << static_cast<int>(source) << std::endl;
    return nullptr;
}

QColor defaultLeftColor() {
    return brindlex::ColorComboBox::colorToQColor(brindlex::ColorComboBox::Red);
}

QColor defaultRightColor() {
    return brindlex::ColorComboBox::colorToQColor(brindlex::ColorComboBox::White);
}

// Drops from the end, where the oldest entries are. The isEmpty test matters for a negative
// maximum: size 0 is still greater than -1, and removeLast must not run on an empty list.
QStringList trimmed(QStringList list, int maximum) {
    while (!list.isEmpty() && list.size() > maximum) {
        list.removeLast();
    }
    return list;
}

}  // namespace

class Preferences::Private {
public:
    // The organisation and application names choose the file, so both must be set on
    // QCoreApplication before this runs.
    explicit Private(const Vantrell::Version& version)
        : settings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                   QCoreApplication::applicationName()),
          version(version) {}

    QSettings settings;
    // Takes the default format and the application names in force when Preferences is built; only
    // value() reads it.
    QSettings fallback;
    Vantrell::Version version;
    // Made on first use of the access token: asking the desktop keyring is
    // not free.
    std::unique_ptr<platform::UserDataProtection> protection;

    // Not const, yet usable from const getters, because the constness of Preferences does not
    // reach through the pointer d.
    platform::UserDataProtection& dataProtection() {
        if (!protection) {
            protection = std::make_unique<platform::UserDataProtection>();
        }
        return *protection;
    }
};

Preferences::Preferences(Vantrell::Version version, QObject* parent)
    : QObject(parent), d(new Private(version)) {
    // Rewritten at every construction. The version of the last upgrade message has a key of its
    // own, so it keeps its older value until markPostUpgradeMessageShown runs.
    d->settings.setValue(QStringLiteral("version"),
                         QString::fromStdString(versionToString(d->version)));
}

Preferences::~Preferences() = default;

QSettings* Preferences::settings() const { return &d->settings; }

QVariant Preferences::value(const QString& key, const QVariant& defaultValue) const {
    // Asked without a default, so that a missing key comes back null and the second object gets
    // its turn. A stored false is not null and is returned as it is.
    const QVariant stored = d->settings.value(key);
    if (!stored.isNull()) {
        return stored;
    }
    return d->fallback.value(key, defaultValue);
}

bool Preferences::dataTracking() const {
    return value(QStringLiteral("dataTracking"), true).toBool();
}

bool Preferences::firstRunMessageShown() const {
    return value(QStringLiteral("firstRunMessageShown"), false).toBool();
}

bool Preferences::skipUpdateCheck() const {
    return value(QStringLiteral("skipUpdateCheck"), false).toBool();
}

bool Preferences::syncScansToGallerion() const {
    return value(QStringLiteral("syncScansToGallerion"), false).toBool();
}

brindlex::Printer::Type Preferences::lastMachineType() const {
    // The default is given as an identifier too, so stored and default values take the same way
    // through the parser below.
    const QString identifier =
        value(QStringLiteral("lastMachineType"),
              brindlex::printerTypeToIdentifier(brindlex::Printer::CORVELA_2))
            .toString();
    try {
        return brindlex::printerTypeFromIdentifier(identifier);
    } catch (const std::runtime_error&) {
        BRINDLEX_LOG_ERROR << "Invalid MachineType in preference file." << std::endl;
        return brindlex::Printer::TYPE_UNKNOWN;
    }
}

QString Preferences::lastOpenDir() const {
    return value(QStringLiteral("lastOpenDir"), thingsDirectoryAbsolutePath()).toString();
}

QString Preferences::lastPrintFromFileDir() const {
    return value(QStringLiteral("lastPrintFromFileDir"), thingsDirectoryAbsolutePath()).toString();
}

QString Preferences::lastSaveDir() const {
    return value(QStringLiteral("lastSaveDir"), thingsDirectoryAbsolutePath()).toString();
}

QByteArray Preferences::lastWindowGeometry() const {
    return value(QStringLiteral("lastWindowGeometry"), QByteArray()).toByteArray();
}

QColor Preferences::leftExtruderColor() const {
    // The empty default variant converts to an empty list, which colorFromSetting answers with the
    // fallback colour.
    return colorFromSetting(value(QStringLiteral("leftExtruderColor"), QVariant()),
                            defaultLeftColor());
}

QColor Preferences::rightExtruderColor() const {
    return colorFromSetting(value(QStringLiteral("rightExtruderColor"), QVariant()),
                            defaultRightColor());
}

QStringList Preferences::recentFilesList() const {
    return value(QStringLiteral("recentFilesList"), QStringList()).toStringList();
}

Vantrell::Version Preferences::postUpgradeMessageVersion() const {
    return versionFromString(
        value(QStringLiteral("postUpgradeMessageVersion"), QString()).toString().toStdString());
}

int Preferences::skyBoxScale() const { return value(QStringLiteral("skyBoxScale"), 200).toInt(); }

Gallerion::AccessToken Preferences::gallerionAccessToken() const {
    const QByteArray stored = value(QString::fromLatin1(kTokenKey), QVariant()).toByteArray();
    if (stored.isEmpty() || !platform::UserDataProtection::isProtected(stored)) {
        // Nothing stored, or a token stored in the clear by an older version.
        return Gallerion::AccessToken(stored);
    }
    try {
        // The key text must be the one given to protect in setGallerionAccessToken.
        return Gallerion::AccessToken(d->dataProtection().unprotect(stored, kTokenKey));
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << "Cannot read the stored sharing-service access token: " << e.what()
                           << std::endl;
        // The stored bytes stay in the settings; only this read yields an empty token.
        return Gallerion::AccessToken();
    }
}

Preferences::Graphics Preferences::graphics() const {
    // A switch whose key is absent counts as on, in line with the member initialisers of Graphics.
    const auto flag = [this](const char* key) {
        return value(QStringLiteral("Graphics/") + QLatin1String(key), true).toBool();
    };
    Graphics g;
    g.skyboxSource = skyboxSourceFromIdentifier(
        value(QStringLiteral("Graphics/skyboxSource"), QStringLiteral("default")).toString());
    g.skyboxCustomPath = value(QStringLiteral("Graphics/skyboxCustomPath"), QString()).toString();
    g.drawSkyBox = flag("drawSkyBox");
    g.drawMeshes = flag("drawMeshes");
    g.drawGround = flag("drawGround");
    g.drawCoarseGrid = flag("drawCoarseGrid");
    g.drawFineGrid = flag("drawFineGrid");
    g.drawSmoothLines = flag("drawSmoothLines");
    return g;
}

QString Preferences::skyboxImage(SkyboxSide side) const {
    // QDir supplies the separator when it is lacking, so a custom folder works with or without a
    // trailing slash. The default source and the front side give ":/skyboxes/default/front.png".
    const QString path = QDir(skyboxPathPrefix(graphics())).filePath(skyboxFileNameFromSide(side));
    BRINDLEX_LOG_SPAM << "Skybox image path: " << path.toStdString() << std::endl;
    return path;
}

void Preferences::setSkyboxSource(Graphics::SkyboxSource source) {
    d->settings.setValue(QStringLiteral("Graphics/skyboxSource"), skyboxSourceToIdentifier(source));
    emit skyboxChanged();
}

void Preferences::setLastSaveDir(QString path) {
    d->settings.setValue(QStringLiteral("lastSaveDir"), path);
}

void Preferences::setLastOpenDir(QString path) {
    d->settings.setValue(QStringLiteral("lastOpenDir"), path);
}

void Preferences::setLastPrintFromFileDir(QString path) {
    d->settings.setValue(QStringLiteral("lastPrintFromFileDir"), path);
}

void Preferences::setLastMachineType(brindlex::Printer::Type type) {
    try {
        // The identifier is computed before setValue is entered, so a type that throws leaves the
        // earlier stored type in place.
        d->settings.setValue(QStringLiteral("lastMachineType"),
                             brindlex::printerTypeToIdentifier(type));
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

void Preferences::setLeftExtruderColor(QColor color) {
    d->settings.setValue(QStringLiteral("leftExtruderColor"), colorToSetting(color));
    emit leftExtruderColorChanged(color);
}

void Preferences::setRightExtruderColor(QColor color) {
    d->settings.setValue(QStringLiteral("rightExtruderColor"), colorToSetting(color));
    emit rightExtruderColorChanged(color);
}

// With a maximum of 3 and the list b, a, c, adding c gives c, b, a; adding d then gives d, c, b.
void Preferences::addRecentFile(QString path) {
    QStringList list = recentFilesList();
    const int earlier = list.indexOf(path);
    if (earlier >= 0) {
        list.removeAt(earlier);
    }
    list.prepend(path);
    list = trimmed(list, value(QStringLiteral("maxRecentFiles"), 10).toInt());
    d->settings.setValue(QStringLiteral("recentFilesList"), list);
    emit recentFilesListChanged(list);
}

void Preferences::setMaxRecentFiles(int maximum) {
    // Compares with the old maximum, so this must come before the new one is stored. Raising the
    // maximum leaves the list as it is, since entries dropped earlier are not kept anywhere.
    if (maximum < value(QStringLiteral("maxRecentFiles"), 10).toInt()) {
        const QStringList list = trimmed(recentFilesList(), maximum);
        d->settings.setValue(QStringLiteral("recentFilesList"), list);
        emit recentFilesListChanged(list);
    }
    d->settings.setValue(QStringLiteral("maxRecentFiles"), maximum);
}

void Preferences::markFirstRunMessageShown() {
    d->settings.setValue(QStringLiteral("firstRunMessageShown"), true);
}

void Preferences::markPostUpgradeMessageShown() {
    d->settings.setValue(QStringLiteral("postUpgradeMessageVersion"),
                         QString::fromStdString(versionToString(d->version)));
}

void Preferences::setLastWindowGeometry(QByteArray geometry) {
    d->settings.setValue(QStringLiteral("lastWindowGeometry"), geometry);
}

void Preferences::setGallerionAccessToken(Gallerion::AccessToken token) {
    const QString key = QString::fromLatin1(kTokenKey);
    if (!token.isValid()) {
        d->settings.remove(key);
    } else {
        try {
            const QByteArray sealed = d->dataProtection().protect(token.bytes(), kTokenKey);
            // Stored as text and read back through toByteArray, which encodes a string as UTF-8,
            // so the round trip relies on protect giving ASCII.
            d->settings.setValue(key, QString::fromLatin1(sealed));
        } catch (const std::runtime_error& e) {
            // Never store it in the clear: the user signs in again next time.
            d->settings.remove(key);
            BRINDLEX_LOG_ERROR << "Cannot store the sharing-service access token: " << e.what()
                               << std::endl;
        }
    }
    // Sent on each outcome with the token passed in, so listeners get it for this run even when it
    // could not be stored.
    emit gallerionAccessTokenChanged(token);
}

void Preferences::setSyncScansToGallerion(bool enabled) {
    d->settings.setValue(QStringLiteral("syncScansToGallerion"), enabled);
}

void Preferences::setDataTracking(bool enabled) {
    d->settings.setValue(QStringLiteral("dataTracking"), enabled);
}

QString skyboxFileNameFromSide(Preferences::SkyboxSide side) {
    // The order must follow the values of SkyboxSide, which index this array directly: SkyboxBack
    // is 2 and gives "back.png".
    static const char* const kNames[] = {"front.png", "left.png", "back.png",
                                         "right.png", "top.png",  "bottom.png"};
    const int index = static_cast<int>(side);
    // An enum variable can hold a number cast from elsewhere, so the range is tested before
    // indexing.
    if (index < 0 || index > 5) {
        BRINDLEX_LOG_ERROR << "Invalid side " << index << std::endl;
        return QString::fromLatin1(kNames[0]);
    }
    return QString::fromLatin1(kNames[index]);
}

QString skyboxPathPrefix(const Preferences::Graphics& graphics) {
    const SkyboxSourceName* entry = findSource(graphics.skyboxSource);
    if (entry == nullptr) {
        return QString::fromLatin1(kSkyboxSources[0].prefix);
    }
    // The custom path is returned as stored, even when it is empty.
    if (entry->prefix == nullptr) {
        return graphics.skyboxCustomPath;
    }
    return QString::fromLatin1(entry->prefix);
}

Preferences::Graphics::SkyboxSource skyboxSourceFromIdentifier(const QString& identifier) {
    for (const SkyboxSourceName& entry : kSkyboxSources) {
        if (identifier == QLatin1String(entry.identifier)) {
            return entry.source;
        }
    }
    BRINDLEX_LOG_ERROR << "Invalid SkyboxSource " << identifier.toStdString() << std::endl;
    return Preferences::Graphics::SkyboxDefault;
}

QString skyboxSourceToIdentifier(Preferences::Graphics::SkyboxSource source) {
    const SkyboxSourceName* entry = findSource(source);
    return QString::fromLatin1(entry != nullptr ? entry->identifier : kSkyboxSources[0].identifier);
}

// Opaque red becomes the list "255", "0", "0", "255". colorFromSetting reads the same order back.
QVariant colorToSetting(const QColor& color) {
    return QStringList{QString::number(color.red()), QString::number(color.green()),
                       QString::number(color.blue()), QString::number(color.alpha())};
}

namespace {

// A colour component in decimal, 0 to 255; -1 for anything else.
int componentFromText(const QString& text) {
    // toInt gives 0 for text that is no number, which would pass as a valid component, so ok has
    // to be tested as well. "256" and "-1" parse but fail the range test.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && value >= 0 && value <= 255 ? value : -1;
}

}  // namespace

// "10", "20", "30" gives an opaque colour, while "10", "x", "30" gives the fallback, as one bad
// component rejects the whole value. Entries after the fourth are ignored.
QColor colorFromSetting(const QVariant& value, const QColor& fallback) {
    const QStringList parts = value.toStringList();
    if (parts.size() < 3) {
        return fallback;
    }
    int components[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        components[i] = componentFromText(parts[i]);
        if (components[i] < 0) {
            return fallback;
        }
    }
    // -1 covers both a missing and a malformed alpha. Unlike the other components, a bad alpha
    // such as "300" does not reject the colour but reads as 255.
    const int alpha = parts.size() > 3 ? componentFromText(parts[3]) : -1;
    return QColor(components[0], components[1], components[2], alpha < 0 ? 255 : alpha);
}
