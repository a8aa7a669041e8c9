#pragma once

#include <viewkit/material.h>

#include <QColor>
#include <QString>
#include <QVariant>

class QSettings;

namespace brindlex {

// One key of a settings store, read with a default and written as a plain
// value. The store is not owned.
class Setting {
public:
    // Throws std::logic_error "Setting: null QSettings" for a null store and
    // "Setting: empty key" for an empty key.
    Setting(QSettings* settings, const QString& key);

    QSettings* settings() const { return settings_; }
    const QString& key() const { return key_; }

    int readInt(int defaultValue) const;
    double readDouble(double defaultValue) const;
    bool readBool(bool defaultValue) const;
    QString readString(const QString& defaultValue = QString()) const;
    // A colour list as the program's preferences write it: red, green, blue
    // and optionally alpha as decimal texts. Fewer than three entries, or one
    // of the first three that is no number, give the default; a missing or
    // unreadable alpha gives 255.
    QColor readColor(const QColor& defaultValue) const;

    void write(const QVariant& value) const;
    // The material's identifier text.
    void writeMaterial(Vantrell::Material material) const;

private:
    QSettings* settings_;
    QString key_;
};

}  // namespace brindlex
