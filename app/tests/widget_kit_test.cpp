// The on-canvas widget kit: translucent widgets and panels, painted labels,
// picture buttons, the two picture functions, and the pictures the editor's
// controls are built from.

#include <shell/initialize.h>
#include <util/fonts.h>
#include <widgets/label.h>
#include <widgets/layered_button.h>
#include <widgets/pixmaps.h>
#include <widgets/translucent_panel.h>
#include <widgets/translucent_widget.h>

#include <testsupport/log_capture.h>
#include <testsupport/temp_dir.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string text(const QString& s) { return s.toStdString(); }

QString qpath(const testsupport::TempDir& dir, const std::string& name) {
    return QString::fromStdString(dir.filePath(name));
}

// What a widget draws itself (no window background) on a transparent image.
QImage rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The default render flags also draw the window background, which would cover the pixels the
    // widget leaves alone; with DrawChildren alone those stay transparent and can be told from
    // painted ones.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage solid(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// ---------------------------------------------------------------------------
// TranslucentWidget

enum class Kind { Press, Move, Release, Wheel };

// Sends one event of the kind to the widget, unaccepted as the view's event
// handler hands it on; true when the widget accepted it.
bool acceptedBy(QWidget& widget, Kind kind) {
    const QPointF at(10, 10);
    const QPointF global = widget.mapToGlobal(at.toPoint());
    // Taking an rvalue reference lets each case pass a temporary event. Qt input events start out
    // accepted, so without ignore() a handler that leaves the flag alone would count as accepting.
    // sendEvent returns only after the handlers have run, so the flag can be read at once.
    auto deliver = [&widget](QEvent&& event) {
        event.ignore();
        QApplication::sendEvent(&widget, &event);
        return event.isAccepted();
    };
    switch (kind) {
        case Kind::Press:
            // Qt's constructor takes the button that caused the event, then the buttons held
            // afterwards: Left and Left for a press, NoButton and Left for a move in a drag, Left
            // and NoButton for a release.
            return deliver(QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                       Qt::LeftButton, Qt::NoModifier));
        case Kind::Move:
            return deliver(QMouseEvent(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton,
                                       Qt::NoModifier));
        case Kind::Release:
            return deliver(QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                       Qt::NoButton, Qt::NoModifier));
        case Kind::Wheel:
            return deliver(QWheelEvent(at, global, QPoint(), QPoint(0, 120), Qt::NoButton,
                                       Qt::NoModifier, Qt::NoScrollPhase, false));
    }
    return false;
}

TEST(TranslucentWidgetTest, TakesPressesMovesAndWheelTurnsOnlyWhileVisible) {
    struct Case {
        const char* name;
        Kind kind;
        bool visible;
        bool accepted;
    };
    const Case cases[] = {
        {"press, visible", Kind::Press, true, true},
        {"move, visible", Kind::Move, true, true},
        {"wheel, visible", Kind::Wheel, true, true},
        {"release, visible", Kind::Release, true, false},
        {"press, hidden", Kind::Press, false, false},
        {"move, hidden", Kind::Move, false, false},
        {"wheel, hidden", Kind::Wheel, false, false},
    };
    for (const Case& c : cases) {
        // Without a parent an ignored event has nowhere to propagate, so the flag read back is
        // this widget's own answer.
        TranslucentWidget panel(nullptr);
        panel.resize(100, 100);
        panel.setVisible(c.visible);
        EXPECT_EQ(acceptedBy(panel, c.kind), c.accepted) << c.name;
    }
}

TEST(TranslucentWidgetTest, PaintsItsRectangleShiftedByTheMargins) {
    // The margins are added to every edge coordinate, right and bottom
    // included: the default 3, 3, 3, 3 moves the rectangle 3 pixels right and
    // down, out over the widget's right and bottom edges.
    struct Probe {
        int x, y;
        bool covered;
    };
    struct Case {
        const char* name;
        std::function<void(TranslucentWidget&)> setUp;
        std::vector<Probe> probes;
    };
    // On the 100 x 100 widget the default margins start the rectangle at (3, 3), so x = 0 is clear
    // and x = 98 still covered. Margins are left, top, right, bottom: 20, 30, -20, -10 leave x
    // from 20 to about 80 and y from 30 to about 90, so (90, 50) and (50, 95) are clear.
    const Case cases[] = {
        {"default margins",
         [](TranslucentWidget&) {},
         {{0, 50, false}, {50, 0, false}, {50, 50, true}, {98, 50, true}, {50, 98, true}}},
        {"margins 0, 3, 0, 0 as four numbers",
         [](TranslucentWidget& w) { w.setMargins(0, 3, 0, 0); },
         {{50, 0, false}, {50, 50, true}, {50, 97, true}, {97, 50, true}}},
        {"margins 20, 30, -20, -10 as QMargins",
         [](TranslucentWidget& w) { w.setMargins(QMargins(20, 30, -20, -10)); },
         {{10, 50, false}, {50, 20, false}, {90, 50, false}, {50, 95, false}, {50, 50, true}}},
    };
    for (const Case& c : cases) {
        TranslucentWidget widget(nullptr);
        widget.resize(100, 100);
        c.setUp(widget);
        const QImage image = rendered(widget);
        for (const Probe& probe : c.probes) {
            const QColor color = image.pixelColor(probe.x, probe.y);
            if (probe.covered) {
                // the fill: black at alpha 204
                EXPECT_EQ(color.alpha(), 204) << c.name << " at " << probe.x << "," << probe.y;
                EXPECT_EQ(color.red() + color.green() + color.blue(), 0) << c.name;
            } else {
                EXPECT_EQ(color.alpha(), 0) << c.name << " at " << probe.x << "," << probe.y;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// TranslucentPanel

QList<LayeredButton*> closeButtons(TranslucentPanel& panel) {
    return panel.findChildren<LayeredButton*>();
}

TEST(TranslucentPanelTest, PlacesTheCloseButtonByTheHeaderDirection) {
    initializeResources();
    for (auto direction : {QBoxLayout::LeftToRight, QBoxLayout::RightToLeft}) {
        testsupport::LogCapture log;
        TranslucentPanel panel(direction, nullptr);
        auto* title = new QLabel(QStringLiteral("Title"));
        panel.addHeaderWidget(title, 0, Qt::Alignment());
        panel.resize(300, 200);
        // Qt activates a widget's layouts when it is shown, so the x positions compared below are
        // meaningful only from here on.
        panel.show();
        // ASSERT leaves the test on a wrong count, before front() could be called on an empty
        // list.
        ASSERT_EQ(closeButtons(panel).size(), 1);
        LayeredButton* close = closeButtons(panel).front();
        EXPECT_TRUE(close->isVisible());
        EXPECT_EQ(text(close->toolTip()), "Close");
        if (direction == QBoxLayout::LeftToRight) {
            EXPECT_LT(close->x(), title->x());
        } else {
            // a title added later stands left of the close button, which
            // sits at the right end
            EXPECT_GT(close->x(), title->x());
            EXPECT_GT(close->x(), 300 / 2);
        }
        EXPECT_FALSE(log.contains("Invalid header direction"));
    }
}

TEST(TranslucentPanelTest, AVerticalHeaderIsLoggedAndHasNoCloseButton) {
    initializeResources();
    // The capture has to exist before the panel, because the direction is handed to the
    // constructor and a message logged there would otherwise be missed.
    testsupport::LogCapture log;
    TranslucentPanel panel(QBoxLayout::TopToBottom, nullptr);
    panel.resize(300, 200);
    panel.show();
    const auto errors = log.messagesContaining("Invalid header direction");
    ASSERT_EQ(errors.size(), 1u);
    // The 2 is the numeric value of QBoxLayout::TopToBottom, which follows LeftToRight (0) and
    // RightToLeft (1).
    EXPECT_EQ(errors.front(), "Invalid header direction 2");
    // errors holds only the texts, so the entries are walked again to find the severity of the
    // matching one.
    for (const testsupport::LogEntry& entry : log.entries()) {
        if (entry.message == errors.front()) {
            EXPECT_EQ(entry.severity, brindlex::Log::ERROR);
        }
    }
    // This holds both when no button was made and when one exists but stays hidden; either is
    // accepted.
    for (LayeredButton* button : closeButtons(panel)) {
        EXPECT_FALSE(button->isVisible());
    }
    EXPECT_NE(panel.contentWidget(), nullptr);
    EXPECT_NE(panel.footerWidget(), nullptr);
}

TEST(TranslucentPanelTest, TheCloseButtonAnnouncesAClickAndLeavesThePanelShown) {
    initializeResources();
    TranslucentPanel panel(QBoxLayout::RightToLeft, nullptr);
    panel.show();
    QSignalSpy closed(&panel, &TranslucentPanel::closeClicked);
    LayeredButton* close = closeButtons(panel).front();
    // mouseClick delivers a press and a release before it returns, so the signal has been counted
    // by the next line without running an event loop.
    QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(panel.isVisible());
}

// ---------------------------------------------------------------------------
// Label

TEST(LabelTest, IsAsLargeAsItsTextPlusTheStylesMarginAndNeverShrinks) {
    struct Case {
        int style;
        QFont font;
        int margin;  // added to the text's width and height
    };
    // Style 7 gets the same treatment as style 2: the default font and no margin. Only style 0 is
    // measured with the small font.
    const Case cases[] = {
        {0, defaultSmallFont(), 16},
        {1, defaultFont(), 3},
        {2, defaultFont(), 0},
        {7, defaultFont(), 0},
    };
    const QString longer = QStringLiteral("12.5mm");
    for (const Case& c : cases) {
        Label label(c.style, longer, nullptr);
        const QRectF bounds = QFontMetricsF(c.font, &label).boundingRect(longer);
        // A text 40.4 pixels wide in style 0 gives 40.4 + 16 = 56.4, which toSize() rounds to 56.
        const QSize expected =
            QSizeF(bounds.width() + c.margin, bounds.height() + c.margin).toSize();
        EXPECT_EQ(label.minimumSize(), expected) << "style " << c.style;

        label.setText(QStringLiteral("1"));
        EXPECT_EQ(label.minimumSize(), expected) << "style " << c.style << " after a shorter text";
        label.clear();
        EXPECT_EQ(label.minimumSize(), expected) << "style " << c.style << " after clear";
        // Fixed in both directions keeps a layout from stretching or squeezing the label away from
        // its size hint.
        EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        EXPECT_EQ(label.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
}

TEST(LabelTest, AnEmptyLabelPaintsNothingEvenWhenBoxed) {
    Label label(0, QStringLiteral("12.5mm"), nullptr);
    label.resize(label.minimumSize());
    QImage image = rendered(label);
    // the box: black at alpha 160 near the left edge, the text white
    EXPECT_EQ(image.pixelColor(2, image.height() / 2).alpha(), 160);
    bool white = false;
    for (int x = 0; x < image.width() && !white; ++x) {
        for (int y = 0; y < image.height() && !white; ++y) {
            const QColor c = image.pixelColor(x, y);
            // Glyph edges are antialiased, so instead of pure white this takes a grey brighter
            // than 128 that is more opaque than the box. A bare box pixel, black at alpha 160,
            // fails both bounds; equal channels rule out tinted text.
            white =
                c.alpha() > 160 && c.red() > 128 && c.red() == c.green() && c.green() == c.blue();
        }
    }
    EXPECT_TRUE(white) << "the text is drawn in white";

    label.clear();
    image = rendered(label);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
        }
    }
}

TEST(LabelTest, OnlyTheShadowedStyleHasADropShadow) {
    Label shadowed(1, QStringLiteral("a"), nullptr);
    // The cast gives null both for no effect and for an effect of another class, so the assertion
    // below covers either before effect is dereferenced.
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(shadowed.graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->offset(), QPointF(1, 1));
    EXPECT_EQ(effect->blurRadius(), 5);
    EXPECT_EQ(effect->color(), QColor(0, 0, 0, 255));
    for (int style : {0, 2}) {
        Label label(style, QStringLiteral("a"), nullptr);
        EXPECT_EQ(label.graphicsEffect(), nullptr) << "style " << style;
    }
}

// ---------------------------------------------------------------------------
// compositePixmaps and loadPixmap

TEST(CompositePixmapsTest, CentresBothPicturesOnTheLargerOfTheirSizes) {
    const QPixmap bottom = QPixmap::fromImage(solid(10, 40, Qt::red));
    const QPixmap top = QPixmap::fromImage(solid(30, 20, Qt::blue));
    const QImage result = compositePixmaps(bottom, top, 1.0f).toImage();
    // Width and height take their maximum separately: max(10, 30) by max(40, 20). Centring then
    // shifts the red picture by (30 - 10) / 2 = 10 across and the blue one by (40 - 20) / 2 = 10
    // down.
    ASSERT_EQ(result.size(), QSize(30, 40));
    // the bottom picture at (10, 0), the top one over it at (0, 10)
    EXPECT_EQ(result.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(result.pixelColor(10, 0), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(19, 39), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(20, 0).alpha(), 0);
    EXPECT_EQ(result.pixelColor(0, 10), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(29, 29), QColor(Qt::blue));
    // (15, 29) lies in both pictures and shows the top one; one row lower the blue has ended and
    // the red is visible again.
    EXPECT_EQ(result.pixelColor(15, 29), QColor(Qt::blue));
    EXPECT_EQ(result.pixelColor(0, 30).alpha(), 0);
    EXPECT_EQ(result.pixelColor(15, 30), QColor(Qt::red));
}

TEST(CompositePixmapsTest, TheTopPictureTakesTheOpacity) {
    const QPixmap bottom = QPixmap::fromImage(solid(4, 4, QColor(0, 0, 0)));
    const QPixmap top = QPixmap::fromImage(solid(4, 4, QColor(255, 255, 255)));
    const QColor mixed = compositePixmaps(bottom, top, 0.5f).toImage().pixelColor(1, 1);
    // White at opacity 0.5 over black gives 0.5 * 255 = 127.5; the tolerance of 2 leaves room for
    // rounding. The alpha stays 255 because the bottom picture is opaque.
    EXPECT_NEAR(mixed.red(), 128, 2);
    EXPECT_EQ(mixed.alpha(), 255);
}

TEST(CompositePixmapsTest, ANullPictureGivesACopyOfTheOtherAndTwoNullsThrow) {
    const QPixmap picture = QPixmap::fromImage(solid(7, 5, Qt::green));
    // The opacity applies only when there is a picture to blend onto: 0.2 would leave alpha 51,
    // yet the copy keeps the full green.
    const QPixmap onlyTop = compositePixmaps(QPixmap(), picture, 0.2f);
    EXPECT_EQ(onlyTop.size(), QSize(7, 5));
    EXPECT_EQ(onlyTop.toImage().pixelColor(3, 3), QColor(Qt::green));
    const QPixmap onlyBottom = compositePixmaps(picture, QPixmap(), 0.2f);
    EXPECT_EQ(onlyBottom.toImage().pixelColor(3, 3), QColor(Qt::green));
    try {
        compositePixmaps(QPixmap(), QPixmap(), 1.0f);
        // Reached only when nothing was thrown. An exception of another type would leave the test
        // body, which gtest reports as a failure too.
        FAIL() << "two null pictures composed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "compositePixmaps has two null pixmaps");
    }
}

TEST(LoadPixmapTest, AMissingFileThrowsAndAFileThatIsNoPictureGivesANullPicture) {
    initializeResources();
    testsupport::TempDir dir;
    const QString missing = qpath(dir, "no such picture.png");
    try {
        loadPixmap(missing);
        FAIL() << "a missing picture loaded";
    } catch (const PixmapLoadError& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to load pixmap " + text(missing));
    }
    try {
        loadPixmap(QStringLiteral(":/ui/no_such_picture.png"));
        FAIL() << "a missing resource loaded";
    } catch (const PixmapLoadError& error) {
        EXPECT_STREQ(error.what(), "Failed to load pixmap :/ui/no_such_picture.png");
    }

    const QString notAPicture = QString::fromStdString(dir.write("notes.png", "plain words"));
    // A file that exists but cannot be decoded does not throw, so a caller that needs a picture
    // has to test isNull() as well as catch PixmapLoadError.
    EXPECT_TRUE(loadPixmap(notAPicture).isNull());

    const QString picture = qpath(dir, "red.png");
    ASSERT_TRUE(solid(3, 2, Qt::red).save(picture));
    EXPECT_EQ(loadPixmap(picture).size(), QSize(3, 2));
    EXPECT_FALSE(loadPixmap(QStringLiteral(":/ui/close_up.png")).isNull());
}

// ---------------------------------------------------------------------------
// LayeredButton

// A family of state pictures in a folder of its own: each state a solid
// colour and a size of its own, so that the picture shown tells the state.
struct StateFamily {
    struct Picture {
        const char* ending;
        QColor color;
        QSize size;
    };
    static const std::vector<Picture>& pictures() {
        // The order matters: the constructor writes a prefix of this list, so the three unchecked
        // states must come first. Red rises in steps of 10, with 30 between a state and its
        // checked twin, as up 10 and active up 40.
        static const std::vector<Picture> all = {
            {"_up.png", QColor(10, 0, 0), QSize(20, 21)},
            {"_over.png", QColor(20, 0, 0), QSize(22, 23)},
            {"_down.png", QColor(30, 0, 0), QSize(24, 25)},
            {"_active_up.png", QColor(40, 0, 0), QSize(26, 27)},
            {"_active_over.png", QColor(50, 0, 0), QSize(28, 29)},
            {"_active_down.png", QColor(60, 0, 0), QSize(30, 31)},
        };
        return all;
    }

    // Writes the first count pictures, 3 for a button that cannot be checked and 6 for one that
    // can. count must lie between 0 and 6, since a larger one would index past the list.
    explicit StateFamily(int count = 6) {
        for (int i = 0; i < count; ++i) {
            const Picture& p = pictures()[i];
            solid(p.size.width(), p.size.height(), p.color).save(base + p.ending);
        }
    }

    // Declared before base, whose initialiser reads it; members are initialised in declaration
    // order.
    testsupport::TempDir dir;
    QString base = qpath(dir, "button");
};

// The caption of a picture button (Label has no meta-object of its own).
Label* captionOf(QWidget& button) {
    // findChildren selects by meta-object, so the search asks for plain QWidgets and leaves it to
    // dynamic_cast to recognise a Label by its C++ type.
    for (QWidget* child : button.findChildren<QWidget*>()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            return label;
        }
    }
    return nullptr;
}

QLabel* iconLabel(LayeredButton& button) {
    // The null name matches a child of any name. Looking at direct children only keeps a QLabel
    // nested deeper from being taken for the picture.
    return button.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
}

// The red of the centre of the picture shown, which names the state.
int shownState(LayeredButton& button) {
    const QPixmap* shown = iconLabel(button)->pixmap();
    if (!shown || shown->isNull()) {
        // -1 cannot be mistaken for a state, since a red channel lies between 0 and 255.
        return -1;
    }
    const QImage image = shown->toImage();
    // The centre names the state only for a button without an overlay, because an overlay is
    // centred on the picture and would be read instead.
    return image.pixelColor(image.width() / 2, image.height() / 2).red();
}

void hover(LayeredButton& button, bool over) {
    if (over) {
        // The events go straight to the button, so the result does not depend on where the real
        // pointer stands. QEnterEvent carries positions in button, window and screen coordinates;
        // leaving has none, so a plain QEvent does.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
}

TEST(LayeredButtonTest, ShowsThePictureOfItsState) {
    struct Case {
        bool checked;
        bool over;
        bool held;
        int state;  // red of the picture: 10 up ... 60 active down
        QSize size;
    };
    // Held outranks over, so both held rows of an unchecked button give 30. Otherwise the red is
    // 10, plus 10 when over, plus 30 when checked: checked and over gives 10 + 10 + 30 = 50.
    const Case cases[] = {
        {false, false, false, 10, QSize(20, 21)}, {false, true, false, 20, QSize(22, 23)},
        {false, true, true, 30, QSize(24, 25)},   {false, false, true, 30, QSize(24, 25)},
        {true, false, false, 40, QSize(26, 27)},  {true, true, false, 50, QSize(28, 29)},
        {true, true, true, 60, QSize(30, 31)},    {true, false, true, 60, QSize(30, 31)},
    };
    StateFamily family;
    for (const Case& c : cases) {
        LayeredButton button(QStringLiteral("tip"), QString(), family.base, QString(), true,
                             nullptr);
        button.show();
        button.setChecked(c.checked);
        hover(button, c.over);
        if (c.held) {
            QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        }
        EXPECT_EQ(shownState(button), c.state)
            << "checked " << c.checked << " over " << c.over << " held " << c.held;
        EXPECT_EQ(button.iconRect(), QRect(QPoint(0, 0), c.size));
        if (c.held) {
            QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        }
    }
}

TEST(LayeredButtonTest, FollowsThePointerAndTheButtonThroughAClick) {
    StateFamily family;
    LayeredButton button(QString(), QString(), family.base, QString(), true, nullptr);
    button.show();
    // Starting checked makes the toggle visible: had the release left the button checked, the
    // picture would return to 50 instead of 20.
    button.setChecked(true);
    hover(button, true);
    EXPECT_EQ(shownState(button), 50);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(shownState(button), 60);
    // the release toggles the button off while the pointer is still over it
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(shownState(button), 20);
    hover(button, false);
    EXPECT_EQ(shownState(button), 10);
    // the button resizes with its picture
    EXPECT_EQ(button.size(), QSize(20, 21));
}

TEST(LayeredButtonTest, ANotCheckableButtonNeedsOnlyThreePictures) {
    StateFamily family(3);
    LayeredButton button(QString(), QString(), family.base, QString(), false, nullptr);
    EXPECT_FALSE(button.isCheckable());
    // The button has been neither shown nor sent an event, so the constructor itself must have put
    // up the first picture.
    EXPECT_EQ(shownState(button), 10);
    try {
        LayeredButton checkable(QString(), QString(), family.base, QString(), true, nullptr);
        FAIL() << "a checkable button without its checked pictures";
    } catch (const PixmapLoadError& error) {
        // All three checked pictures are missing; the message names the active up one because
        // loading stops at the first failure.
        EXPECT_EQ(std::string(error.what()),
                  "Failed to load pixmap " + text(family.base) + "_active_up.png");
    }
}

TEST(LayeredButtonTest, TheOverlayLiesOnEveryStatePicture) {
    StateFamily family;
    const QString overlay = qpath(family.dir, "symbol.png");
    solid(4, 4, QColor(0, 200, 0)).save(overlay);

    LayeredButton layered(QString(), QString(), family.base, overlay, true, nullptr);
    layered.setChecked(true);
    const QImage shown = iconLabel(layered)->pixmap()->toImage();
    EXPECT_EQ(shown.size(), QSize(26, 27));
    // The 4 pixel symbol sits centred on 26 x 27: across it covers (26 - 4) / 2 = 11 to 14, and
    // down it covers 13 whichever way the half pixel of 11.5 is rounded.
    EXPECT_EQ(shown.pixelColor(13, 13), QColor(0, 200, 0));  // centre: the symbol
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(40, 0, 0));     // corner: active up

    // without an image base the overlay alone is every state's picture
    LayeredButton plain(QString(), QString(), QString(), overlay, true, nullptr);
    plain.show();
    for (bool checked : {false, true}) {
        plain.setChecked(checked);
        for (bool over : {false, true}) {
            hover(plain, over);
            const QImage image = iconLabel(plain)->pixmap()->toImage();
            EXPECT_EQ(image.size(), QSize(4, 4));
            EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 200, 0));
        }
    }
}

TEST(LayeredButtonTest, SetImagesLaysNewPicturesOverTheOldOnes) {
    StateFamily family;
    testsupport::TempDir other;
    const QString small = qpath(other, "small");
    for (const char* ending : {"_up.png", "_over.png", "_down.png"}) {
        solid(2, 2, QColor(0, 0, 99)).save(small + ending);
    }
    LayeredButton button(QString(), QString(), family.base, QString(), false, nullptr);
    // The old pictures are not replaced but serve as the bottom layer, so the result keeps the
    // larger size. The 2 x 2 picture is centred on 20 x 21, where it covers (10, 10) and leaves
    // (1, 1) at the old red.
    button.setImages(small, false);
    const QImage image = iconLabel(button)->pixmap()->toImage();
    EXPECT_EQ(image.size(), QSize(20, 21));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(0, 0, 99));
    EXPECT_EQ(image.pixelColor(1, 1), QColor(10, 0, 0));
}

TEST(LayeredButtonTest, ShowsItsCaptionOnlyWhenItHasOneAndNeverTakesTheFocus) {
    StateFamily family;
    for (const QString& caption : {QString(), QStringLiteral("Home View")}) {
        LayeredButton button(QStringLiteral("Reset view"), caption, family.base, QString(), false,
                             nullptr);
        // isVisible() is true only when the parents are visible too, so the button must be shown
        // before its caption is asked.
        button.show();
        Label* label = captionOf(button);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->isVisible(), !caption.isEmpty()) << text(caption);
        EXPECT_EQ(text(label->text()), text(caption));
        EXPECT_EQ(text(button.toolTip()), "Reset view");
        EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
        if (!caption.isEmpty()) {
            // the caption stands 4 pixels under the picture
            EXPECT_EQ(label->y(), 21 + 4);
        }
    }
}

TEST(LayeredButtonTest, AMissingPictureLeavesTheConstructor) {
    testsupport::TempDir dir;
    const QString base = qpath(dir, "nothing");
    try {
        // No button exists after the throw; the up picture is the first one asked for, so it is
        // the one the message names.
        LayeredButton button(QString(), QString(), base, QString(), false, nullptr);
        FAIL() << "built without pictures";
    } catch (const PixmapLoadError& error) {
        EXPECT_EQ(std::string(error.what()), "Failed to load pixmap " + text(base) + "_up.png");
    }
}

// ---------------------------------------------------------------------------
// The pictures of the editor's controls

TEST(EditorPicturesTest, EveryPictureTheControlsNameIsThere) {
    initializeResources();
    // The list grows to 46 paths: 16 named here, 5 x 3 state pictures, 3 active ones and 2 x 6
    // skybox sides.
    std::vector<QString> paths = {
        QStringLiteral(":/cheat_sheet.png"),
        QStringLiteral(":/scene_nodes/scene_node_selected.png"),
        QStringLiteral(":/scene_nodes/scene_node_unselected.png"),
        QStringLiteral(":/ui/camcontrols/camwheel_home.png"),
        QStringLiteral(":/ui/filebuttons/add.png"),
        QStringLiteral(":/ui/filebuttons/make.png"),
        QStringLiteral(":/ui/filebuttons/save.png"),
        QStringLiteral(":/ui/filebuttons/help.png"),
        QStringLiteral(":/ui/transformbuttons/look.png"),
        QStringLiteral(":/ui/transformbuttons/move.png"),
        QStringLiteral(":/ui/transformbuttons/turn.png"),
        QStringLiteral(":/ui/transformbuttons/scale.png"),
        QStringLiteral(":/ui/transformbuttons/info.png"),
        QStringLiteral(":/ui/transformbuttons/look_top.png"),
        QStringLiteral(":/ui/transformbuttons/look_side.png"),
        QStringLiteral(":/ui/transformbuttons/look_front.png"),
    };
    const char* threeStates[] = {":/ui/close", ":/ui/filebuttons/background",
                                 ":/ui/camcontrols/zoom_in", ":/ui/camcontrols/zoom_out",
                                 ":/ui/transformbuttons/background"};
    for (const char* base : threeStates) {
        for (const char* ending : {"_up.png", "_over.png", "_down.png"}) {
            paths.push_back(QString::fromLatin1(base) + ending);
        }
    }
    for (const char* ending : {"_active_up.png", "_active_over.png", "_active_down.png"}) {
        paths.push_back(QStringLiteral(":/ui/transformbuttons/background") + ending);
    }
    for (const char* set : {"default", "subtle"}) {
        for (const char* side : {"front", "left", "back", "right", "top", "bottom"}) {
            paths.push_back(QStringLiteral(":/skyboxes/%1/%2.png").arg(set, side));
        }
    }
    for (const QString& path : paths) {
        // QPixmap gives a null picture for a missing path instead of throwing, and EXPECT goes on,
        // so one run names every path that fails.
        EXPECT_FALSE(QPixmap(path).isNull()) << text(path);
    }
    EXPECT_EQ(QPixmap(QStringLiteral(":/cheat_sheet.png")).size(), QSize(714, 567));
}

}  // namespace
