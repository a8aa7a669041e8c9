// The scanner's theme functions and small widgets, and the step chain. Sizes
// are worked out from the font metrics of the widgets' fonts.

#include <scan/icon_button.h>
#include <scan/numbered_label.h>
#include <scan/theme.h>
#include <scan/timed_progress_widget.h>
#include <util/fonts.h>
#include <view/progress_bar.h>
#include <widgets/bulleted_label.h>
#include <widgets/bulleted_label_list.h>
#include <widgets/chain_widget.h>
#include <widgets/character_bullet.h>
#include <widgets/constrained_vbox_layout.h>
#include <widgets/link_button.h>
#include <widgets/separator.h>

#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>

#include <QDesktopServices>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scanwidgettest {

// Takes the addresses the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so one comparison checks both which addresses came and how many.
    std::vector<QUrl> opened;
public slots:
    // QDesktopServices finds this slot at run time by the string "open" given to setUrlHandler.
    // Renaming it means changing that string too; the compiler does not notice a mismatch.
    void open(const QUrl& url) { opened.push_back(url); }
};

}  // namespace scanwidgettest

namespace {

// The expected colours are written out as numbers instead of being read from the program, so a
// changed palette makes the tests fail. The first is the same red that linkStyle() gives as
// rgb(215,25,31).
const QColor kAccentRed(215, 25, 31);
const QColor kPressedRed(198, 13, 17);
const QColor kDark(51, 52, 53);
const QColor kBulletRed(204, 36, 41);
const QColor kBulletGrey(152, 152, 152);

std::string text(const QString& s) { return s.toStdString(); }

// Draws the widget at its present size, so the caller has to resize it first. Only DrawChildren is
// passed, without DrawWindowBackground, and the image starts transparent: a pixel the widget
// itself does not paint keeps alpha 0. The idle IconButton and the ink rows of LinkButton are
// judged by that.
QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The font as set on the widget: family and size.
std::string fontOf(const QWidget& widget) {
    return text(widget.font().family()) + " " + std::to_string(widget.font().pointSize());
}
std::string fontOf(const QFont& font) {
    return text(font.family()) + " " + std::to_string(font.pointSize());
}

TEST(ScanTheme, FunctionsGiveTheTextsAndLooksOfThePalette) {
    EXPECT_EQ(text(Scan::rgbText(QColor(1, 22, 255))), "rgb(1,22,255)");
    EXPECT_EQ(text(Scan::linkStyle(true)), "color: rgb(215,25,31); text-decoration: underline;");
    EXPECT_EQ(text(Scan::linkStyle(false)), "color: rgb(215,25,31); text-decoration: none;");

    QLabel label;
    Scan::setLabelColor(&label, QColor(10, 20, 30));
    EXPECT_EQ(text(label.styleSheet()), "color: rgb(10,20,30);");
    EXPECT_TRUE(label.wordWrap());
    EXPECT_EQ(fontOf(label), fontOf(defaultFont()));

    QWidget white;
    Scan::setWhiteBackground(&white);
    EXPECT_EQ(text(white.styleSheet()), "background-color: white; color: black;");
    EXPECT_EQ(fontOf(white), fontOf(defaultFont()));

    QPushButton button;
    Scan::makeFlatButton(&button);
    EXPECT_EQ(text(button.objectName()), "flatButton");

    // Width and height differ, so a swapped pair would show in iconSize().
    QPixmap icon(24, 16);
    icon.fill(Qt::green);
    Scan::setButtonIcon(&button, icon);
    EXPECT_EQ(button.iconSize(), QSize(24, 16));
    // The file's picture has another size than the pixmap set before, so 12 by 20 can only come
    // from the overload that takes a path.
    testsupport::TempDir dir;
    const QString path = QString::fromStdString(dir.filePath("icon.png"));
    ASSERT_TRUE(QPixmap(12, 20).save(path));
    Scan::setButtonIcon(&button, path);
    EXPECT_EQ(button.iconSize(), QSize(12, 20));
    EXPECT_FALSE(button.icon().isNull());

    QVBoxLayout layout;
    // Four different margins, none of them 9 or 0, so the values checked below must come from the
    // two calls.
    layout.setContentsMargins(1, 2, 3, 4);
    Scan::setDefaultContentsMargins(&layout);
    EXPECT_EQ(layout.contentsMargins(), QMargins(9, 9, 9, 9));
    Scan::clearContentsMargins(&layout);
    EXPECT_EQ(layout.contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST(IconButton, IsSizedByIconAndTextAndColouredByItsState) {
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    Scan::IconButton button(QStringLiteral("Scan Again"), icon);
    const QRect textBounds = QFontMetrics(button.font()).boundingRect(button.text());
    // The row is as high as the taller of icon and text. In the width, 46 is 5 + 32 - 1 + 10: the
    // icon's last column is 36 and the text starts 10 further on. A text measured 70 wide and no
    // higher than 32 gives 46 + 70 + 2 + 4 = 122 by 5 + 32 + 4 = 41.
    const int h = std::max(32, textBounds.height());
    // Icon box at (5, 5); the text 10 pixels to its right, 2 wider than
    // measured; 4 pixels to spare right and below.
    const QSize expected(46 + textBounds.width() + 2 + 4, 5 + h + 4);
    EXPECT_EQ(button.sizeHint(), expected);
    EXPECT_EQ(button.minimumSizeHint(), expected);
    EXPECT_TRUE(button.testAttribute(Qt::WA_Hover));
    EXPECT_EQ(text(button.text()), "Scan Again");

    button.resize(expected);
    // The first probe lies outside the icon box, which starts at (5, 5); the second lies inside
    // it. The icon is fully transparent, so the second reads the colour of the box and not of the
    // picture.
    const QPoint background(1, 1);
    const QPoint box(20, 20);
    QImage idle = rendered(button);
    EXPECT_EQ(at(idle, background.x(), background.y()).alpha(), 0);
    EXPECT_EQ(at(idle, box.x(), box.y()), kAccentRed);

    button.setCheckable(true);
    button.setChecked(true);
    QImage checked = rendered(button);
    EXPECT_EQ(at(checked, background.x(), background.y()), kDark);
    EXPECT_EQ(at(checked, box.x(), box.y()), kAccentRed);

    // Unchecked first, so the dark background can only come from hovering. The attribute is set by
    // hand because no real pointer is over the button.
    button.setChecked(false);
    button.setAttribute(Qt::WA_UnderMouse, true);
    QImage hovered = rendered(button);
    EXPECT_EQ(at(hovered, background.x(), background.y()), kDark);
    EXPECT_EQ(at(hovered, box.x(), box.y()), kAccentRed);
    button.setAttribute(Qt::WA_UnderMouse, false);

    // Neither checked nor hovered now: being down is enough for the dark background, and it is the
    // one state here that also changes the colour of the box.
    button.setDown(true);
    QImage down = rendered(button);
    EXPECT_EQ(at(down, background.x(), background.y()), kDark);
    EXPECT_EQ(at(down, box.x(), box.y()), kPressedRed);
}

TEST(LinkButton, OpensItsTargetUnlessItHasNone) {
    scanwidgettest::UrlRecorder recorder;
    // The handler holds for the whole process until it is unset, so the recorder gets the https
    // address and no browser is started. The checks up to unsetUrlHandler are EXPECTs, which do
    // not return early, so the unsetting is reached even when one fails.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");

    LinkButton empty(QStringLiteral("Sign Out"), QUrl());
    LinkButton link(QStringLiteral("Learn more"),
                    QUrl(QStringLiteral("https://example.invalid/a")));
    QTest::mouseClick(&empty, Qt::LeftButton);
    EXPECT_TRUE(recorder.opened.empty());
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(recorder.opened,
              std::vector<QUrl>{QUrl(QStringLiteral("https://example.invalid/a"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    EXPECT_EQ(link.sizeHint(),
              QFontMetrics(link.font()).boundingRect(link.text()).size() + QSize(2, 2));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    // Underlined only while the mouse is over it: the same text with more
    // rows of ink at its foot.
    link.resize(link.sizeHint() + QSize(0, 6));
    // Lists the rows, from the top, that hold at least one pixel that is not fully transparent.
    // The break leaves a row at its first such pixel, so each row is counted once.
    auto inkRows = [](const QImage& image) {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > 0) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    };
    const std::vector<int> plain = inkRows(rendered(link));
    link.setAttribute(Qt::WA_UnderMouse, true);
    const std::vector<int> hovered = inkRows(rendered(link));
    link.setAttribute(Qt::WA_UnderMouse, false);
    // Without this, a link that draws no text at all could still pass the two comparisons below.
    ASSERT_FALSE(plain.empty());
    EXPECT_GT(hovered.size(), plain.size());
    // The underline must go when the mouse leaves: the rows have to be the same ones, not just as
    // many.
    EXPECT_EQ(inkRows(rendered(link)), plain);
}

TEST(CharacterBullet, IsASquareOfTheLineHeightRedWhenActive) {
    CharacterBullet bullet(QLatin1Char('3'));
    // The widget's own size adds 8 to the line height, which matches bulletSize() with a padding
    // of 4, as the padding counts on both sides: the call below with 6 adds 12. A line height of
    // 17 gives a square of 25.
    const int side = QFontMetrics(defaultFont()).height() + 8;
    EXPECT_EQ(fontOf(bullet), fontOf(defaultFont()));
    EXPECT_EQ(bullet.sizeHint(), QSize(side, side));
    EXPECT_EQ(bullet.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(bullet.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QFont big = defaultFont();
    big.setPointSize(30);
    EXPECT_EQ(CharacterBullet::bulletSize(big, 6),
              QSize(QFontMetrics(big).height() + 12, QFontMetrics(big).height() + 12));

    bullet.resize(bullet.sizeHint());
    const QImage image = rendered(bullet);
    // Square corners (a circle would leave them empty), white text inside.
    EXPECT_EQ(at(image, 0, 0), kBulletRed);
    EXPECT_EQ(at(image, side - 1, side - 1), kBulletRed);
    // Any one nearly white pixel is enough, since the shape of the digit depends on the font. The
    // bullet's red cannot pass, its green and blue being 36 and 41. Both loop conditions test the
    // flag, so the search stops at the first hit.
    bool white = false;
    for (int y = 0; y < side && !white; ++y) {
        for (int x = 0; x < side && !white; ++x) {
            const QColor c = at(image, x, y);
            white = c.red() > 240 && c.green() > 240 && c.blue() > 240;
        }
    }
    EXPECT_TRUE(white);

    QImage inactive(side, side, QImage::Format_ARGB32);
    inactive.fill(Qt::transparent);
    // Drawn through the static function because a bullet widget is built here from its character
    // alone, with no argument for the inactive look. The painter is ended before the image is
    // read.
    QPainter painter(&inactive);
    CharacterBullet::drawBullet(&painter, inactive.rect(), QLatin1Char('3'), false);
    painter.end();
    EXPECT_EQ(at(inactive, 0, 0), kBulletGrey);
}

// What a bullet of the character shows, drawn alone.
QImage bulletImage(QChar character) {
    // Gives a reference to compare with: two equal images mean that the bullet under test shows
    // this character. QImage's comparison includes the size, so callers first resize their bullet
    // to its own size hint, as is done here.
    CharacterBullet bullet(character);
    bullet.resize(bullet.sizeHint());
    return rendered(bullet);
}

TEST(BulletedLabelList, NumbersItsEntriesWithTheFirstDigit) {
    QStringList texts;
    // Twelve entries, so that numbers with two digits occur as well.
    for (int i = 1; i <= 12; ++i) {
        texts << QStringLiteral("Entry %1").arg(i);
    }
    BulletedLabelList list(texts);
    auto* layout = qobject_cast<QVBoxLayout*>(list.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 18);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    // Twelve labels, then the stretch.
    ASSERT_EQ(layout->count(), 13);
    EXPECT_NE(layout->itemAt(12)->spacerItem(), nullptr);

    // One character for each entry: 1 to 9 show themselves, while 10, 11 and 12 each show their
    // first digit, 1.
    const char expected[] = "123456789111";
    for (int i = 0; i < 12; ++i) {
        // Names the entry by its number from 1, as its text does, and not by the index.
        SCOPED_TRACE(i + 1);
        auto* entry = qobject_cast<BulletedLabel*>(layout->itemAt(i)->widget());
        ASSERT_NE(entry, nullptr);
        auto* label = entry->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), texts.at(i));
        EXPECT_TRUE(label->wordWrap());
        auto* bullet = entry->findChild<CharacterBullet*>();
        ASSERT_NE(bullet, nullptr);
        // The list is never shown, so the size is set by hand to match that of the reference
        // image.
        bullet->resize(bullet->sizeHint());
        EXPECT_EQ(rendered(*bullet), bulletImage(QLatin1Char(expected[i])));
    }
}

TEST(NumberedLabel, PutsTheNumbersBulletBesideWhiteText) {
    // Setting the row on a widget gives the bullet and the label a parent, so the holder deletes
    // them together with the row at the end.
    QWidget holder;
    auto* row = new Scan::NumberedLabel(QStringLiteral("42"), QStringLiteral("Place the object"));
    holder.setLayout(row);
    EXPECT_EQ(row->spacing(), 8);
    EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
    ASSERT_EQ(row->count(), 2);
    auto* bullet = qobject_cast<CharacterBullet*>(row->itemAt(0)->widget());
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(row->itemAt(0)->alignment() & Qt::AlignTop);
    bullet->resize(bullet->sizeHint());
    // Only the first character of the number is drawn: "42" shows a 4.
    EXPECT_EQ(rendered(*bullet), bulletImage(QLatin1Char('4')));
    auto* label = qobject_cast<QLabel*>(row->itemAt(1)->widget());
    ASSERT_NE(label, nullptr);
    // The stretch gives the spare width to the text.
    EXPECT_EQ(row->stretch(1), 1);
    EXPECT_EQ(text(label->text()), "Place the object");
    EXPECT_EQ(text(label->styleSheet()), "color: rgb(255,255,255);");
    EXPECT_TRUE(label->wordWrap());
}

TEST(Separator, DrawsABarWithANotchInTheMiddle) {
    Separator separator(Qt::blue);
    EXPECT_EQ(separator.minimumHeight(), 7);
    // With a width of 101 the middle column is exactly 50, so the notch has the same reach to
    // either side. The height of 10 leaves rows below its tip, where (50, 8) checks that nothing
    // is painted.
    separator.resize(101, 10);
    const QImage image = rendered(separator);
    struct Point {
        int x, y;
        bool painted;
    };
    // The bar: rows 0 and 1 across; the notch: from (45, 2) and (55, 2) down
    // to (50, 7).
    const Point points[] = {
        {0, 0, true},  {100, 1, true}, {10, 3, false}, {50, 3, true},
        {50, 5, true}, {44, 3, false}, {56, 3, false}, {50, 8, false},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        // Both sides are reduced to yes or no: an unpainted point may have any colour but blue. In
        // row 3 the notch has narrowed to about 46 to 54, so 44 and 56 lie just outside it.
        EXPECT_EQ(at(image, p.x, p.y) == QColor(Qt::blue), p.painted);
    }
}

TEST(ConstrainedVBoxLayout, AsksForTheWrappedHeightAtTheWidestItemsWidth) {
    QWidget holder;
    auto* layout = new ConstrainedVBoxLayout;
    holder.setLayout(layout);
    // All different, so that each margin can be told apart in the sums: 3 + 5 = 8 across and 4 + 6
    // = 10 down.
    layout->setContentsMargins(3, 4, 5, 6);
    layout->setSpacing(7);
    // Each of the forty letters is replaced by "word ", which makes forty words, enough to need
    // several lines at a width of 300.
    auto* label = new QLabel(
        QString(40, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word ")));
    label->setWordWrap(true);
    auto* block = new QWidget;
    block->setMinimumSize(200, 40);
    // Wider than the block, so this item decides the width even while it is hidden. The holder is
    // never shown, so isVisible() is false for all three items; what sets this one apart is the
    // explicit hide() below.
    auto* hidden = new QWidget;
    hidden->setMinimumSize(300, 50);
    layout->addWidget(label);
    layout->addWidget(block);
    layout->addWidget(hidden);
    hidden->hide();

    // The hidden item's width counts, its height and spacing do not.
    const int width = 300;
    const int labelHeight = label->heightForWidth(width);
    // Makes sure that the text really wraps at this width; otherwise a height worked out for a
    // single line would pass too.
    ASSERT_GT(labelHeight, QFontMetrics(label->font()).height());
    EXPECT_EQ(layout->minimumSize(), QSize(width + 3 + 5, labelHeight + 7 + 40 + 4 + 6));

    // The width stays 308. The height grows by the item's 50 and one more spacing of 7, from the
    // label's height plus 57 to the label's height plus 114.
    hidden->show();
    EXPECT_EQ(layout->minimumSize(), QSize(width + 3 + 5, labelHeight + 7 + 40 + 7 + 50 + 4 + 6));
}

TEST(TimedProgressWidget, ShowsProgressAndTheTimeInWords) {
    TimedProgressWidget widget;
    auto* label = widget.findChild<QLabel*>();
    auto* bar = widget.findChild<ProgressBar*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimumHeight(), 10);
    EXPECT_EQ(bar->maximumHeight(), 10);
    widget.setProgress(0.25);
    EXPECT_DOUBLE_EQ(bar->progress(), 0.25);
    // The free text and the remaining time share one label, so setTimeRemaining() below replaces
    // this text.
    widget.setText(QStringLiteral("Scanning"));
    EXPECT_EQ(text(label->text()), "Scanning");

    struct Case {
        QTime remaining;
        const char* words;
    };
    // Minutes are rounded up: 1:05 is 65 seconds and gives 2, and 59:59 gives 60. The limits are
    // met from both sides: 31 seconds still count as a minute while 30 do not, and 11 seconds
    // differ in words from 10. A full hour already belongs to "over an hour".
    const Case cases[] = {
        {QTime(2, 0, 0), "Time remaining: over an hour"},
        {QTime(1, 0, 0), "Time remaining: over an hour"},
        {QTime(0, 1, 5), "Time remaining: 2 minutes"},
        {QTime(0, 59, 59), "Time remaining: 60 minutes"},
        {QTime(0, 0, 45), "Time remaining: 1 minute"},
        {QTime(0, 0, 31), "Time remaining: 1 minute"},
        {QTime(0, 0, 30), "Time remaining: less than 30 seconds"},
        {QTime(0, 0, 11), "Time remaining: less than 30 seconds"},
        {QTime(0, 0, 10), "Time remaining: a few seconds"},
        {QTime(0, 0, 0), "Time remaining: a few seconds"},
    };
    for (const Case& c : cases) {
        widget.setTimeRemaining(c.remaining);
        EXPECT_EQ(text(label->text()), c.words) << text(c.remaining.toString());
    }
}

// ---------------------------------------------------------------------------
// ChainWidget

// A square of the chain as the top row of pixels shows it: where it lies and
// whether it is red.
struct Square {
    int left;
    int right;
    bool red;
};

bool isBullet(const QColor& c) { return c == kBulletRed || c == kBulletGrey; }

// Reads pixel row 1, which crosses the squares but lies above the joining lines, so each run of
// one bullet colour is a square. A square over columns 0 to 27 gives left 0 and right 27; the loop
// then goes on at 28. Two touching squares of the same colour would count as one, which is why
// callers check that there are three.
std::vector<Square> squares(const QImage& image) {
    std::vector<Square> found;
    const int y = 1;
    for (int x = 0; x < image.width(); ++x) {
        if (!isBullet(at(image, x, y))) continue;
        Square s{x, x, at(image, x, y) == kBulletRed};
        while (x + 1 < image.width() && at(image, x + 1, y) == at(image, s.left, y)) ++x;
        s.right = x;
        found.push_back(s);
    }
    return found;
}

std::vector<bool> reds(const std::vector<Square>& found) {
    std::vector<bool> r;
    for (const Square& s : found) r.push_back(s.red);
    return r;
}

// Only the width varies. The height stays the natural one, which the vertical size policy fixes as
// well.
QImage renderedAt(ChainWidget& chain, int width) {
    chain.resize(width, chain.sizeHint().height());
    return rendered(chain);
}

// Members are initialised in the order they are declared: titles has to stand before chain, and
// metrics before side. With a title font 20 high, side is 32.
class ChainWidgetTest : public ::testing::Test {
protected:
    const QStringList titles{QStringLiteral("Position"), QStringLiteral("Scan"),
                             QStringLiteral("Combine the scans")};
    ChainWidget chain{titles};
    const QFontMetrics metrics{defaultTitleFont()};
    const int side = metrics.height() + 12;
};

TEST_F(ChainWidgetTest, ColoursTheStepsUpToTheActiveOne) {
    EXPECT_EQ(fontOf(chain), fontOf(defaultTitleFont()));
    const int width = chain.sizeHint().width();
    struct Case {
        int step;
        std::vector<bool> red;
    };
    // The steps go up to 2 and then back to 1, so the last case shows that a red square turns grey
    // again.
    const Case cases[] = {
        {0, {true, false, false}}, {2, {true, true, true}}, {1, {true, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // For step 0 nothing is set, so the first case checks how a new chain starts.
        if (c.step != 0) chain.setActiveStep(c.step);
        const QImage image = renderedAt(chain, width);
        const std::vector<Square> found = squares(image);
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(reds(found), c.red);
        for (const Square& s : found) {
            // Both columns belong to the square, hence the + 1.
            EXPECT_EQ(s.right - s.left + 1, side);
        }
        // The joining lines, halfway between the squares at their middle
        // height: red up to the active step.
        for (int i = 1; i < 3; ++i) {
            const int x = (found[i - 1].right + found[i].left) / 2;
            const QColor line = at(image, x, (side - 1) / 2);
            // The line before step i has the colour of step i. With step 1 active, the line from 0
            // to 1 is red and the one from 1 to 2 is grey.
            EXPECT_EQ(line == kBulletRed, c.red[i]) << i;
            // Where grey is expected, the check above would also accept an empty pixel; this one
            // demands that a line is there.
            EXPECT_TRUE(line == kBulletRed || line == kBulletGrey) << i;
        }
    }
}

TEST_F(ChainWidgetTest, RefusesAStepOutsideTheChain) {
    // Starts from 1 and not 0, so a refused step that fell back to the first one would be noticed.
    chain.setActiveStep(1);
    const QImage before = renderedAt(chain, chain.sizeHint().width());
    // The three titles have the indexes 0 to 2, so these are the nearest values outside at either
    // end.
    for (int step : {3, -1}) {
        testsupport::LogCapture log;
        chain.setActiveStep(step);
        EXPECT_EQ(log.messages(),
                  std::vector<std::string>{"Invalid activeStep: " + std::to_string(step)});
        EXPECT_EQ(log.entries().front().severity, brindlex::Log::ERROR);
        EXPECT_EQ(chain.activeStep(), 1);
        EXPECT_EQ(renderedAt(chain, chain.sizeHint().width()), before);
    }
}

TEST_F(ChainWidgetTest, SpreadsTheSquaresEvenlyOverSpareWidthOnly) {
    const QSize natural = chain.sizeHint();
    const int titleHeight = metrics.boundingRect(titles.at(0)).height() + 2;
    // The square, 6 pixels, and the title with 2 added to its measured height: a square of 32 and
    // a title measured at 17 give 57.
    EXPECT_EQ(natural.height(), side + 6 + titleHeight);
    int titlesWidth = 0;
    for (const QString& t : titles) titlesWidth += metrics.boundingRect(t).width() + 2;
    EXPECT_GE(natural.width(), titlesWidth);
    EXPECT_EQ(chain.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(chain.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // Measures from the last column of a square to the first of the next, which is one more than
    // the blank columns between. That does no harm, as the results are only compared with each
    // other.
    auto gaps = [&](int width) {
        const std::vector<Square> s = squares(renderedAt(chain, width));
        EXPECT_EQ(s.size(), 3u);
        return std::vector<int>{s[1].left - s[0].right, s[2].left - s[1].right};
    };
    // Narrower than natural: the natural spacing, whatever the width.
    const std::vector<int> narrow = gaps(natural.width() - 40);
    EXPECT_EQ(narrow[0], narrow[1]);
    EXPECT_EQ(gaps(natural.width() - 80), narrow);
    // Wider: both distances grow alike.
    const std::vector<int> wide = gaps(natural.width() + 200);
    EXPECT_EQ(wide[0], wide[1]);
    EXPECT_GE(wide[0], narrow[0] + 90);

    // A chain without titles still asks for one pixel each way and not for an empty size.
    ChainWidget none{QStringList()};
    EXPECT_EQ(none.sizeHint(), QSize(1, 1));
}

}  // namespace

#include "scan_widgets_test.moc"
