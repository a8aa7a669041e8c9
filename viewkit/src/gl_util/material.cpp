/*
 * Answers questions about a material from one table whose row number is the enumerator's value. A
 * value without a row makes find return null; the text functions then fall back to an unknown
 * text, while the weight function throws.
 */
#include "viewkit/material.h"

#include <QCoreApplication>
#include <stdexcept>

namespace Vantrell {
namespace {

struct MaterialInfo {
    const char* identifier;
    const char* name;
    double gramsPerMm;
};

// Rows must stay in enumerator order. The names are only marked for translation here;
// materialToHumanString translates them at each call, so they follow the current language.
const MaterialInfo kMaterials[] = {
    {"ABS", QT_TRANSLATE_NOOP("QObject", "Vantrell ABS"), 0.009909761326686},
    {"PLA", QT_TRANSLATE_NOOP("QObject", "Vantrell PLA"), 0.01193019810203},
    {"HIPS", QT_TRANSLATE_NOOP("QObject", "Vantrell Dissolvable Filament"), 0.010005972601702},
    {"PCL", QT_TRANSLATE_NOOP("QObject", "Vantrell Flexible Filament"), 0.010583240251801},
};

const MaterialInfo* find(Material material) {
    const int index = int(material);
    // materialUnknown is 4, the number of rows, so it ends here just as -1 does.
    if (index < 0 || index >= int(std::size(kMaterials))) return nullptr;
    return &kMaterials[index];
}

}  // namespace

QString materialToIdentifier(Material material) {
    const MaterialInfo* info = find(material);
    return QString::fromLatin1(info ? info->identifier : "materialUnknown");
}

Material materialFromIdentifier(const QString& identifier) {
    for (int i = 0; i < int(std::size(kMaterials)); ++i) {
        if (identifier == QLatin1String(kMaterials[i].identifier)) return Material(i);
    }
    return materialUnknown;
}

QString materialToHumanString(Material material) {
    const MaterialInfo* info = find(material);
    return QCoreApplication::translate("QObject", info ? info->name : "Unknown Material");
}

double materialToGramsPerMm(Material material) {
    const MaterialInfo* info = find(material);
    if (!info) throw std::runtime_error("Invalid Material");
    return info->gramsPerMm;
}

}  // namespace Vantrell
