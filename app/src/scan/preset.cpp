/*
 * Reads scan presets from a folder tree and keeps them as values. readPresets walks the subfolders
 * and builds each preset from a description, a picture and a threshold, using readAllUtf8 and
 * getIntensityThreshold for the files. allPresets does this for the built-in resources and holds
 * the result for later calls. File errors are logged and replaced by empty or zero values, so one
 * unreadable file does not stop the rest.
 */
#include "scan/preset.h"

#include "shell/initialize.h"

#include <brindlex/log.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <climits>

namespace Scan {

namespace {

const char* const kPresetsFolder = ":/velmarine/presets";

}  // namespace

struct Preset::Record {
    QString title;
    QString description;
    QPixmap image;
    brindlex::IntensityThreshold intensityThreshold;
};

Preset::Preset(const QString& title, const QString& description, const QPixmap& image,
               brindlex::IntensityThreshold intensityThreshold)
    : d(std::make_unique<Record>(Record{title, description, image, intensityThreshold})) {}

// Declaring the copy operations leaves the class without moves, so d is not emptied by std::move
// and can be dereferenced here.
Preset::Preset(const Preset& other) : d(std::make_unique<Record>(*other.d)) {}

Preset& Preset::operator=(const Preset& other) {
    // The new record is complete before the old one is released, so a failed allocation leaves
    // this preset unchanged.
    if (this != &other) d = std::make_unique<Record>(*other.d);
    return *this;
}

Preset::~Preset() = default;

bool Preset::operator==(const Preset& other) const { return d->title == other.d->title; }

const QString& Preset::title() const { return d->title; }

const QString& Preset::description() const { return d->description; }

const QPixmap& Preset::image() const { return d->image; }

brindlex::IntensityThreshold Preset::intensityThreshold() const { return d->intensityThreshold; }

std::vector<Preset> Preset::readPresets(const QString& folder) {
    std::vector<Preset> presets;
    const QDir root(folder);
    if (!root.exists()) {
        BRINDLEX_LOG_ERROR << "Missing presets resources" << std::endl;
        return presets;
    }
    // The order number in front of each name sets the order.
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The order is that of text, not of numbers: "10_a" comes before "2_b", while "02_b" comes
    // before "10_a".
    for (const QString& name : names) {
        // Only the underscore is checked: "dark" is skipped, "1_dark" is read. The folder name
        // does not become the title.
        if (!name.contains(QLatin1Char('_'))) {
            BRINDLEX_LOG_ERROR << "Invalid preset name format" << std::endl;
            continue;
        }
        const QDir dir(root.absoluteFilePath(name));
        const QString description = readAllUtf8(dir.filePath(QStringLiteral("description")));
        const int lineEnd = description.indexOf(QLatin1Char('\n'));
        // "Dark\nFor black objects" gives the title "Dark"; a text without a line break is its own
        // title.
        const QString title = lineEnd < 0 ? description : description.left(lineEnd);
        // A preset is added even when its files are missing, then with an empty title, a null
        // picture or threshold 0.
        presets.emplace_back(title, description,
                             QPixmap(dir.filePath(QStringLiteral("big_example.png"))),
                             getIntensityThreshold(dir.filePath(QStringLiteral("overrides.json"))));
    }
    return presets;
}

const std::vector<Preset>& Preset::allPresets() {
    // Once filled, the vector is not changed again, so references to it and its presets stay
    // valid.
    static std::vector<Preset> presets;
    if (presets.empty()) {
        // The presets are resources of the library: made known here too, so
        // that whoever asks first finds them, program or not.
        initializeResources();
        presets = readPresets(QString::fromLatin1(kPresetsFolder));
    }
    return presets;
}

QString readAllUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        BRINDLEX_LOG_ERROR << "Failed to open file: " << path.toStdString() << std::endl;
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

brindlex::IntensityThreshold getIntensityThreshold(const QString& path) {
    // An unreadable file gives empty text, which fails to parse and ends in the 0 below.
    const QString text = readAllUtf8(path);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && json.isObject()) {
        const QJsonValue value = json.object().value(QStringLiteral("intensity_threshold"));
        if (value.isDouble()) {
            // Truncated like a cast, but within the range of an int.
            const double number = std::clamp(value.toDouble(), double(INT_MIN), double(INT_MAX));
            // 199.9 becomes 199, and 1e12 becomes INT_MAX; without the clamp the cast of such a
            // number would be undefined.
            return brindlex::IntensityThreshold(static_cast<int>(number));
        }
    }
    BRINDLEX_LOG_ERROR << "Failed to parse JSON: " << text.toStdString() << std::endl;
    return brindlex::IntensityThreshold(0);
}

}  // namespace Scan
