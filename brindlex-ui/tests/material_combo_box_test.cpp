/*
 * Checks that the material combo box keeps its rows, its selected material and its enabled rows in
 * step. A row's number is also the value of its material, so row i shows the name of material i,
 * and -1 stands for no material. Selection goes through select, while sanitizeForBot decides which
 * rows are enabled and may move the selection.
 */
#include <brindlex-ui/widgets/material_combo_box.h>

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The box must hold a QStandardItemModel, since the cast gives null for any other model.
std::vector<int> enabledRows(const brindlex::MaterialComboBox& box) {
    auto* model = qobject_cast<QStandardItemModel*>(box.model());
    std::vector<int> rows;
    for (int row = 0; row < box.count(); ++row) {
        if (model->item(row)->flags() & Qt::ItemIsEnabled) rows.push_back(row);
    }
    return rows;
}

TEST(MaterialComboBox, ListsTheFourMaterialsInOrder) {
    brindlex::MaterialComboBox box;
    ASSERT_EQ(box.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box.itemText(i),
                  Vantrell::materialToHumanString(static_cast<Vantrell::Material>(i)));
    }
    EXPECT_EQ(box.material(), Vantrell::materialABS);
    EXPECT_EQ(enabledRows(box), (std::vector<int>{0, 1, 2, 3}));
}

TEST(MaterialComboBox, SelectAndMaterialFollowTheRows) {
    brindlex::MaterialComboBox box;
    std::vector<int> seen;
    // Connected after construction, so seen leaves out the initial choice of ABS.
    QObject::connect(&box, &brindlex::MaterialComboBox::materialChanged,
                     [&](Vantrell::Material m) { seen.push_back(m); });
    box.select(Vantrell::materialPCL);
    EXPECT_EQ(box.material(), Vantrell::materialPCL);
    box.select(Vantrell::materialUnknown);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.material(), Vantrell::materialUnknown);
    EXPECT_EQ(seen, (std::vector<int>{Vantrell::materialPCL, -1}));
}

TEST(MaterialComboBox, SanitizeGreysOutWhatThePrinterCannotPrint) {
    struct Case {
        int type;
        std::vector<int> enabled;
        Vantrell::Material current;
    };
    const std::vector<Case> cases = {
        {1, {0, 1}, Vantrell::materialABS},       {2, {0, 1, 2}, Vantrell::materialABS},
        {3, {1, 3}, Vantrell::materialPLA},       {4, {0, 1, 2}, Vantrell::materialABS},
        {5, {0, 1}, Vantrell::materialABS},       {6, {0, 1}, Vantrell::materialABS},
        {0, {0, 1, 2, 3}, Vantrell::materialABS}, {-1, {0, 1, 2, 3}, Vantrell::materialABS},
        {7, {0, 1, 2, 3}, Vantrell::materialABS},
    };
    brindlex::MaterialComboBox box;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Every case starts from PCL on the same box, so rows disabled by one case must come back
        // in the next: type 6 leaves rows 0 and 1, then type 0 must enable all four.
        box.select(Vantrell::materialPCL);
        box.sanitizeForBot(static_cast<brindlex::Printer::Type>(c.type));
        EXPECT_EQ(enabledRows(box), c.enabled);
        EXPECT_EQ(box.material(), c.current);
    }
}

TEST(MaterialComboBox, ARefillReportsNoMaterialThenTheNewRow) {
    brindlex::MaterialComboBox box;
    std::vector<int> seen;
    QObject::connect(&box, &brindlex::MaterialComboBox::materialChanged,
                     [&](Vantrell::Material m) { seen.push_back(m); });
    box.sanitizeForBot(brindlex::Printer::CORVELA_2);
    // The selection passes through no row and row 0 before it settles on row 1, and listeners hear
    // each step.
    EXPECT_EQ(seen, (std::vector<int>{-1, 0, 1}));
}

}  // namespace
