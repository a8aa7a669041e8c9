#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace Vantrell {

// A group of typed settings in a QSettings store, named by the C string that
// `Prefix` points at. Each Setting knows its key ("<group>/<name>") and its
// default; nothing is cached: every read and write goes to the store.
template <const char* const* Prefix>
class SettingsBase {
public:
    // A QObject so that the bool form's setValue can be connected straight to
    // a check box's toggled(bool). It has no meta-object of its own.
    template <typename T>
    class Setting : public QObject {
    public:
        Setting(QSettings* settings, const QString& key, const T& defaultValue)
            : settings(settings), key(key), defaultValue(defaultValue) {}

        // The stored value, or `fallback` when the key holds none. Values
        // that cannot be converted read as false, 0 or their text.
        T value(const T& fallback) const {
            const QVariant stored = settings->value(key, QVariant::fromValue(fallback));
            if (stored.userType() == qMetaTypeId<T>()) {
                return stored.value<T>();
            }
            QVariant converted = stored;
            if (!converted.convert(qMetaTypeId<T>())) {
                return T();
            }
            return converted.value<T>();
        }
        T value() const { return value(defaultValue); }

        void setValue(T newValue) { settings->setValue(key, QVariant::fromValue(newValue)); }

        const QString& settingKey() const { return key; }
        const T& defaultSetting() const { return defaultValue; }

    private:
        QSettings* settings;
        QString key;
        T defaultValue;
    };

    const QString prefix;

protected:
    SettingsBase() : prefix(QString::fromUtf8(*Prefix)) {}
    ~SettingsBase() = default;

    // "<group>/<name>".
    QString keyFor(const char* name) const {
        return prefix + QLatin1Char('/') + QLatin1String(name);
    }
};

}  // namespace Vantrell
