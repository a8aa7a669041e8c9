/*
 * Binds one key of a QSettings store to typed reads and writes. Scalar reads leave conversion to
 * QVariant, while a colour is parsed from a string list and checked part by part. The QSettings
 * must outlive the Setting, since reads and writes go through the stored pointer.
 */
#include "brindlex-ui/make_dialog/setting.h"

#include <QSettings>
#include <QStringList>

#include <stdexcept>

namespace brindlex {

Setting::Setting(QSettings* settings, const QString& key) : settings_(settings), key_(key) {
    if (settings_ == nullptr) throw std::logic_error("Setting: null QSettings");
    if (key_.isEmpty()) throw std::logic_error("Setting: empty key");
}

int Setting::readInt(int defaultValue) const {
    // The default stands in only for an absent key: stored text such as "abc" converts to 0, not
    // to defaultValue.
    return settings_->value(key_, defaultValue).toInt();
}

double Setting::readDouble(double defaultValue) const {
    return settings_->value(key_, defaultValue).toDouble();
}

bool Setting::readBool(bool defaultValue) const {
    return settings_->value(key_, defaultValue).toBool();
}

QString Setting::readString(const QString& defaultValue) const {
    return settings_->value(key_, defaultValue).toString();
}

QColor Setting::readColor(const QColor& defaultValue) const {
    const QStringList parts = settings_->value(key_).toStringList();
    // An absent key gives an empty list and so ends here too.
    if (parts.size() < 3) return defaultValue;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].toInt(&ok);
        if (!ok) return defaultValue;
    }
    int alpha = 255;
    if (parts.size() > 3) {
        bool ok = false;
        const int value = parts[3].toInt(&ok);
        // Alpha is optional: the parts 10, 20, 30 give an opaque colour, and so does a fourth part
        // that is not a number.
        if (ok) alpha = value;
    }
    return QColor(rgb[0], rgb[1], rgb[2], alpha);
}

void Setting::write(const QVariant& value) const { settings_->setValue(key_, value); }

void Setting::writeMaterial(Vantrell::Material material) const {
    write(Vantrell::materialToIdentifier(material));
}

}  // namespace brindlex
