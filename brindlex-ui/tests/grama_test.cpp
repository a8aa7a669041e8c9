/*
 * Tests the collapsible settings form: where rows and lines are inserted, how they are indented,
 * and which of them a filter or a collapsed section hides. TreeForm builds one fixed tree and
 * reads the form layout back as a list of keys in which "-" stands for a line. Most tests click,
 * filter or type and compare that list with the expected one. Filtering and collapsing act on the
 * visibility of the same rows, so the order of steps within a test matters.
 */
#include "brindlex-ui/onboard_preferences/grama.h"
#include "brindlex-ui/onboard_preferences/grama_collapse_expand_button.h"
#include "brindlex-ui/onboard_preferences/grama_item.h"
#include "brindlex-ui/onboard_preferences/grama_left_container_widget.h"

#include <testsupport/log_capture.h>

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using brindlex::Grama;
using brindlex::GramaItem;

// A small settings tree, added parents first. Each row's label and value
// carry its key; its search term is the key.
//   max_speed: x_axis, y_axis, z_axis
//   acceleration: enabled, rates: x_axis, z_axis
//   home_offset (a lone leaf)
struct Row {
    // The full path with slashes, which keeps the two x_axis rows apart. Its last part becomes the
    // label and the search term.
    const char* key;
    const char* parent;  // empty for the top level
};
// A parent has to stand above its children, because the constructor looks it up with items.at(),
// which throws for a key not yet added.
const std::vector<Row> kRows = {
    {"max_speed", ""},
    {"max_speed/x_axis", "max_speed"},
    {"max_speed/y_axis", "max_speed"},
    {"max_speed/z_axis", "max_speed"},
    {"acceleration", ""},
    {"acceleration/enabled", "acceleration"},
    {"acceleration/rates", "acceleration"},
    {"acceleration/rates/x_axis", "acceleration/rates"},
    {"acceleration/rates/z_axis", "acceleration/rates"},
    {"home_offset", ""},
};

// What the tree shows with nothing filtered or collapsed: lines between the
// rows of a section and after nested sections do not double up.
const std::vector<std::string> kEverythingShown = {"max_speed",
                                                   "max_speed/z_axis",
                                                   "-",
                                                   "max_speed/y_axis",
                                                   "-",
                                                   "max_speed/x_axis",
                                                   "-",
                                                   "acceleration",
                                                   "acceleration/rates",
                                                   "acceleration/rates/z_axis",
                                                   "-",
                                                   "acceleration/rates/x_axis",
                                                   "-",
                                                   "acceleration/enabled",
                                                   "-",
                                                   "home_offset",
                                                   "-"};

// Holds the form together with its items by key, so that tests can reach a row's button or depth
// without searching the layout.
class TreeForm {
public:
    TreeForm() {
        for (const Row& row : kRows) {
            const QString key = QString::fromLatin1(row.key);
            // section('/', -1) takes the last part: "acceleration/rates/x_axis" gives "x_axis".
            auto* label = new QLabel(key.section('/', -1));
            auto* value = new QLabel(key);
            // The object name is what rowOrder() and visibleRows() read back, since the label
            // alone wouldn't be unique.
            value->setObjectName(key);
            const std::string parent = row.parent;
            auto item = form.addRow(label, value, parent.empty() ? nullptr : items.at(parent));
            item->setSearchTerms({key.section('/', -1)});
            items[row.key] = item;
        }
        form.resize(400, 600);
    }

    QFormLayout* layout() const { return form.formLayout(); }

    // The rows from top to bottom: the key of a row, "-" for a line.
    std::vector<std::string> rowOrder() const {
        std::vector<std::string> order;
        for (int row = 0; row < layout()->rowCount(); ++row) {
            // A line spans both columns, while a settings row fills the label and field columns
            // and has nothing in the spanning role. That is how the two are told apart.
            if (layout()->itemAt(row, QFormLayout::SpanningRole) != nullptr) {
                order.push_back("-");
            } else {
                order.push_back(layout()
                                    ->itemAt(row, QFormLayout::FieldRole)
                                    ->widget()
                                    ->objectName()
                                    .toStdString());
            }
        }
        return order;
    }

    // What the user sees from top to bottom: keys of visible rows, "-" for a
    // visible line.
    std::vector<std::string> visibleRows() const {
        std::vector<std::string> shown;
        for (int row = 0; row < layout()->rowCount(); ++row) {
            if (QLayoutItem* line = layout()->itemAt(row, QFormLayout::SpanningRole)) {
                // isHidden() reports whether the widget itself was hidden. isVisible() would be
                // false throughout, because most tests never show the form.
                if (!line->widget()->isHidden()) {
                    shown.push_back("-");
                }
                continue;
            }
            QWidget* label = layout()->itemAt(row, QFormLayout::LabelRole)->widget();
            QWidget* value = layout()->itemAt(row, QFormLayout::FieldRole)->widget();
            // The two halves of a row have to be hidden and shown together, so every call of this
            // method checks that as well.
            EXPECT_EQ(label->isHidden(), value->isHidden()) << value->objectName().toStdString();
            if (!label->isHidden()) {
                shown.push_back(value->objectName().toStdString());
            }
        }
        return shown;
    }

    Grama form;
    std::map<std::string, std::shared_ptr<GramaItem>> items;
};

TEST(Grama, ChildrenGoDirectlyBelowTheirParentEachFollowedByALine) {
    TreeForm tree;
    // A new child goes directly below its parent, ahead of the children added before it, so
    // siblings appear in reverse order of adding. Every row brings a line, placed after everything
    // nested below it: 10 rows and 10 lines. A section's line therefore follows the line of its
    // last child, which gives the doubled entries.
    const std::vector<std::string> expected = {"max_speed",
                                               "max_speed/z_axis",
                                               "-",
                                               "max_speed/y_axis",
                                               "-",
                                               "max_speed/x_axis",
                                               "-",
                                               "-",
                                               "acceleration",
                                               "acceleration/rates",
                                               "acceleration/rates/z_axis",
                                               "-",
                                               "acceleration/rates/x_axis",
                                               "-",
                                               "-",
                                               "acceleration/enabled",
                                               "-",
                                               "-",
                                               "home_offset",
                                               "-"};
    EXPECT_EQ(tree.rowOrder(), expected);
    // The layout has 20 entries and 17 of them show. The three hidden ones are lines that would
    // double another, one for each section with children: max_speed, acceleration/rates and
    // acceleration.
    EXPECT_EQ(tree.visibleRows(), kEverythingShown);

    // Depth counts from 1 at the top, so a row two levels further down has 3.
    EXPECT_EQ(tree.items.at("max_speed")->depth(), 1);
    EXPECT_EQ(tree.items.at("acceleration/rates/x_axis")->depth(), 3);
}

TEST(Grama, IndentsRowsTwelvePixelsPerLevelBelowTheTop) {
    TreeForm tree;
    // The positions read below are set when the form is laid out, which showing it brings about.
    tree.form.show();
    const auto arrowX = [&](const char* key) {
        return tree.items.at(key)->leftContainer()->button()->x();
    };
    EXPECT_EQ(arrowX("max_speed"), 0);
    EXPECT_EQ(arrowX("home_offset"), 0);
    EXPECT_EQ(arrowX("max_speed/x_axis"), 12);
    EXPECT_EQ(arrowX("acceleration/rates"), 12);
    // This row has depth 3, two levels below the top: 2 * 12 = 24.
    EXPECT_EQ(arrowX("acceleration/rates/z_axis"), 24);
}

TEST(Grama, ARowWithAParentFromElsewhereIsRefusedAndLogged) {
    TreeForm tree;
    Grama other;
    auto stranger = other.addRow(new QLabel("stranger"), nullptr, nullptr);
    // Taken before the refused call, to show afterwards that no row or line was added.
    const int rows = tree.layout()->rowCount();
    testsupport::LogCapture log;
    auto* label = new QLabel("orphan");
    EXPECT_EQ(tree.form.addRow(label, nullptr, stranger), nullptr);
    EXPECT_TRUE(log.contains("Invalid parent")) << log.text();
    EXPECT_EQ(tree.layout()->rowCount(), rows);
    // The refusal must not leave a trace in the foreign parent either.
    EXPECT_TRUE(stranger->children().empty());
    // A refused row doesn't take over its widgets, so the label still belongs to the test.
    delete label;
}

TEST(Grama, FilterShowsMatchingRowsWithTheirAncestors) {
    // Words match parts of a term, without regard to case or to spaces around them. For "max z",
    // the row max_speed/z_axis matches "z" itself and "max" through its parent, while the other
    // z_axis has no "max" above it. "max enabled" finds nothing, because no single path holds both
    // words. In the "enabled" row, three lines lie between the two shown rows in the layout, and
    // one of them stays visible.
    const struct {
        const char* text;
        std::vector<std::string> shown;
    } cases[] = {
        // A section's own key shows it with all its rows.
        {"max_speed",
         {"max_speed", "max_speed/z_axis", "-", "max_speed/y_axis", "-", "max_speed/x_axis", "-"}},
        {"  RATES ",
         {"acceleration", "acceleration/rates", "acceleration/rates/z_axis", "-",
          "acceleration/rates/x_axis", "-"}},
        // A leaf's key shows the leaf and its ancestors only.
        {"enabled", {"acceleration", "-", "acceleration/enabled", "-"}},
        // Every word must match, through the row's own terms or an ancestor's.
        {"max z", {"max_speed", "max_speed/z_axis", "-"}},
        {"z_axis",
         {"max_speed", "max_speed/z_axis", "-", "acceleration", "acceleration/rates",
          "acceleration/rates/z_axis", "-"}},
        {"rates z", {"acceleration", "acceleration/rates", "acceleration/rates/z_axis", "-"}},
        {"max enabled", {}},
        {"nothing_like_this", {}},
        // An empty filter shows everything again.
        {"", kEverythingShown},
    };
    // One tree serves all the cases, so each filter also has to undo the one before. The last case
    // starts from a form with nothing shown.
    TreeForm tree;
    for (const auto& c : cases) {
        tree.form.filterByText(QString::fromLatin1(c.text));
        EXPECT_EQ(tree.visibleRows(), c.shown) << "filter: '" << c.text << "'";
    }
}

TEST(Grama, CollapsingHidesEveryRowBelowAndExpandingShowsThemAll) {
    TreeForm tree;
    auto rates = tree.items.at("acceleration/rates")->leftContainer();
    auto acceleration = tree.items.at("acceleration")->leftContainer();

    rates->button()->click();
    EXPECT_FALSE(rates->button()->isChecked());
    // The rows below rates are gone together with their own lines, and a single line remains
    // between rates and enabled.
    const std::vector<std::string> ratesClosed = {"max_speed",
                                                  "max_speed/z_axis",
                                                  "-",
                                                  "max_speed/y_axis",
                                                  "-",
                                                  "max_speed/x_axis",
                                                  "-",
                                                  "acceleration",
                                                  "acceleration/rates",
                                                  "-",
                                                  "acceleration/enabled",
                                                  "-",
                                                  "home_offset",
                                                  "-"};
    EXPECT_EQ(tree.visibleRows(), ratesClosed);

    // A double click anywhere on the label column toggles too.
    QTest::mouseDClick(acceleration.get(), Qt::LeftButton);
    // The double click on the label column has to move the button's checked state too, not just
    // hide the rows.
    EXPECT_FALSE(acceleration->button()->isChecked());
    // Rates was already closed. It now disappears as well, since collapsing reaches every level
    // below and not only the direct children.
    const std::vector<std::string> accelerationClosed = {
        "max_speed", "max_speed/z_axis", "-", "max_speed/y_axis", "-", "max_speed/x_axis",
        "-",         "acceleration",     "-", "home_offset",      "-"};
    EXPECT_EQ(tree.visibleRows(), accelerationClosed);

    // Expanding shows every row below, those of the collapsed section too.
    QTest::mouseDClick(acceleration.get(), Qt::LeftButton);
    EXPECT_TRUE(acceleration->button()->isChecked());
    EXPECT_EQ(tree.visibleRows(), kEverythingShown);

    // Clearing a filter also shows rows under a collapsed section.
    rates->button()->click();
    // An empty filter doesn't take collapsed sections into account, so the rows hidden by the
    // click above come back.
    tree.form.filterByText("");
    EXPECT_EQ(tree.visibleRows(), kEverythingShown);
}

// The number of pixels of the button's picture that differ from its first.
int drawnPixels(QWidget* widget) {
    // grab() renders the widget even if it isn't on screen. The corner pixel stands for the
    // background, so a picture of one flat colour counts 0.
    const QImage image = widget->grab().toImage();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            drawn += image.pixel(x, y) != image.pixel(0, 0) ? 1 : 0;
        }
    }
    return drawn;
}

TEST(Grama, TheArrowIsDrawnOnceARowHasRowsBelow) {
    Grama form;
    form.resize(300, 300);
    // A section may come without a value widget, which is passed as null.
    auto section = form.addRow(new QLabel("section"), nullptr, nullptr);
    auto* button = section->leftContainer()->button();
    EXPECT_EQ(button->sizeHint(), QSize(24, 24));
    EXPECT_FALSE(button->hasChildren());
    // A row has its button from the start, but nothing is painted on it until a child exists.
    EXPECT_EQ(drawnPixels(button), 0);

    auto leaf = form.addRow(new QLabel("leaf"), new QLabel("1"), section);
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(button->hasChildren());
    // The section's button gets its arrow as soon as the leaf is added, without a click or another
    // call.
    const int down = drawnPixels(button);
    EXPECT_GT(down, 0);
    EXPECT_EQ(drawnPixels(leaf->leftContainer()->button()), 0);

    button->click();
    // Taken while the section is collapsed and compared with the expanded picture after the second
    // click. Whole images are compared, because two arrows pointing in different directions may
    // well have the same number of pixels.
    const QImage right = button->grab().toImage();
    button->click();
    EXPECT_NE(right, button->grab().toImage());
}

TEST(Grama, TheFilterRowFollowsWhatTheUserTypes) {
    TreeForm tree;
    QWidget holder;
    QHBoxLayout* box = brindlex::createFilterLayout(&tree.form);
    // Setting the layout makes the holder the parent of the label and the edit. Before that,
    // findChild() on the holder wouldn't find them.
    holder.setLayout(box);
    auto* label = holder.findChild<QLabel*>();
    auto* edit = holder.findChild<QLineEdit*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(label->text(), "&Filter:");
    // The buddy is what makes the shortcut in "&Filter:" move the focus to the edit.
    EXPECT_EQ(label->buddy(), edit);

    edit->setText("home");  // set by the program: no filtering
    EXPECT_EQ(tree.visibleRows(), kEverythingShown);

    // Without this the typed text would be added to the old one, and "homehome" matches no row.
    edit->clear();
    // Key clicks count as editing by the user, unlike setText() above, so they are what has to
    // trigger the filter.
    QTest::keyClicks(edit, "home");
    const std::vector<std::string> home = {"home_offset", "-"};
    EXPECT_EQ(tree.visibleRows(), home);
}

TEST(VerticalScrollArea, WidensToTheFormInsteadOfScrollingSideways) {
    Grama form;
    // Forty rows are far taller than the 200 pixels given to the form, so it has to scroll
    // vertically.
    for (int i = 0; i < 40; ++i) {
        auto* value = new QLabel(QString("a rather wide value column, row %1").arg(i));
        form.addRow(new QLabel(QString("row %1").arg(i)), value, nullptr);
    }
    // With the sideways bar switched off, content wider than the form would be cut off with no way
    // to reach it. That is why the form has to widen.
    EXPECT_EQ(form.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(form.widgetResizable());
    form.resize(100, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Resizes once more after the window is exposed, when the content and the scroll bar have been
    // laid out and their widths can be relied on.
    form.resize(120, 200);
    // Guards the next check, which could also hold for a content width of 0, with nothing but the
    // scroll bar counted.
    EXPECT_GT(form.widget()->minimumWidth(), 0);
    // The bar takes its width from the content, so both are needed for the widest row to fit
    // beside it.
    EXPECT_EQ(form.minimumWidth(),
              form.widget()->minimumWidth() + form.verticalScrollBar()->width());
}

}  // namespace
