/*
 * Combo box of materials in which the row number is the enum value, so both directions are plain
 * casts with a range check. sanitizeForBot rebuilds the rows and applies the rule for a printer
 * type: some materials greyed out, one made current.
 */
#include "brindlex-ui/widgets/material_combo_box.h"

#include <vector>

namespace brindlex {

namespace {

const int kMaterialCount = 4;

struct Rule {
    std::vector<int> disabled;
    int current;
};

// In each rule the current material must not be among the disabled ones, since setCurrentIndex
// does not check item flags. For CORVELA_2, ABS and HIPS are greyed and PLA becomes current; a
// type without a case disables nothing and takes row 0.
Rule ruleFor(Printer::Type type) {
    switch (type) {
        case Printer::CORVELA_SINGLE:
            return {{Vantrell::materialHIPS, Vantrell::materialPCL}, Vantrell::materialABS};
        case Printer::CORVELA_DUAL:
            return {{Vantrell::materialPCL}, Vantrell::materialABS};
        case Printer::CORVELA_2:
            return {{Vantrell::materialABS, Vantrell::materialHIPS}, Vantrell::materialPLA};
        case Printer::CORVELA_2X:
            return {{Vantrell::materialPCL}, Vantrell::materialABS};
        case Printer::QUINTOR_SINGLE:
        case Printer::QUINTOR_DUAL:
            return {{Vantrell::materialHIPS, Vantrell::materialPCL}, Vantrell::materialABS};
        default:
            return {{}, 0};
    }
}

}  // namespace

MaterialComboBox::MaterialComboBox(QWidget* parent) : QComboBox(parent) {
    // Filling before connecting keeps the first row's selection from emitting materialChanged.
    fill();
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MaterialComboBox::indexChanged);
}

void MaterialComboBox::fill() {
    for (int i = 0; i < kMaterialCount; ++i) {
        addItem(Vantrell::materialToHumanString(static_cast<Vantrell::Material>(i)));
    }
}

Vantrell::Material MaterialComboBox::material() const {
    const int row = currentIndex();
    if (row < 0 || row >= kMaterialCount) return Vantrell::materialUnknown;
    return static_cast<Vantrell::Material>(row);
}

void MaterialComboBox::select(Vantrell::Material material) {
    const int row = static_cast<int>(material);
    // A material outside the rows clears the selection, and material() then returns
    // materialUnknown.
    setCurrentIndex(row >= 0 && row < kMaterialCount ? row : -1);
}

void MaterialComboBox::sanitizeForBot(Printer::Type type) {
    // Refilling gives fresh items, so materials disabled for the previous type are enabled again;
    // the user's earlier choice is lost.
    clear();
    fill();
    const Rule rule = ruleFor(type);
    // Item flags of none: shown greyed and not selectable.
    for (int row : rule.disabled) setItemData(row, 0, Qt::UserRole - 1);
    setCurrentIndex(rule.current);
}

void MaterialComboBox::indexChanged(int index) {
    emit materialChanged(static_cast<Vantrell::Material>(index));
}

}  // namespace brindlex
