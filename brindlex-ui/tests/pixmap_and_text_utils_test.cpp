/*
 * Exercises picture loading, style strings, layout helpers, string conversion and the launch of a
 * text editor. The picture tests compare decoded images from the ":/printers/" resources by
 * content, and the failure cases check the captured log together with the exception. The editor
 * test starts a real child process: it puts a recording script first on PATH, launches, puts the
 * environment back and then waits for the script's output file.
 */
#include "brindlex-ui/util/pixmap_utils.h"
#include "brindlex-ui/util/string_utils.h"
#include "brindlex-ui/util/style_utils.h"
#include "brindlex-ui/util/text_editor.h"

#include "test_files.h"

#include <testsupport/log_capture.h>
#include <testsupport/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;

// Each base is joined with each state below, so 7 bases and 3 states make 21 paths, for example
// ":/printers/printer_corvela_2x_over.png".
const char* const kPictureBases[] = {"corvela", "corvela_2",     "corvela_2x",   "quor",
                                     "generic", "service_error", "not_connected"};
const char* const kStates[] = {"_up.png", "_over.png", "_down.png"};

TEST(Pictures, EveryPrinterPictureLoadsAndShowsSomething) {
    for (const char* base : kPictureBases) {
        for (const char* state : kStates) {
            const QString path = QString(":/printers/printer_") + base + state;
            SCOPED_TRACE(path.toStdString());
            const QPixmap pixmap = brindlex::loadPixmap(path);
            // An assertion rather than an expectation, because a null pixmap gives an empty image
            // with nothing to sample below.
            ASSERT_FALSE(pixmap.isNull());
            const QImage image = pixmap.toImage();
            EXPECT_GE(image.width(), 32);
            // A drawing, not a blank square: many distinct colours.
            QSet<QRgb> colours;
            // Every second pixel in both directions is enough: a 96 by 96 picture gives 48 * 48 =
            // 2304 samples.
            for (int y = 0; y < image.height(); y += 2) {
                for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
            }
            EXPECT_GT(colours.size(), 8);
        }
    }
}

TEST(Pictures, StatesOfOnePrinterDiffer) {
    const QImage up = brindlex::loadPixmap(":/printers/printer_corvela_up.png").toImage();
    const QImage over = brindlex::loadPixmap(":/printers/printer_corvela_over.png").toImage();
    const QImage down = brindlex::loadPixmap(":/printers/printer_corvela_down.png").toImage();
    // QImage compares size, format and pixels, so two resource names that lead to the same drawing
    // fail here.
    EXPECT_NE(up, over);
    EXPECT_NE(up, down);
    EXPECT_NE(over, down);
}

TEST(Pictures, MissingPictureIsLoggedAndThrown) {
    testsupport::LogCapture log;
    try {
        brindlex::loadPixmap(":/printers/printer_nothing_up.png");
        // Reached only if the load returns normally. FAIL leaves the test function without
        // throwing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Pixmap file not found");
    }
    // The exception text is fixed and does not name the file; the path is found only in the log,
    // so both are checked.
    EXPECT_THAT(log.text(), HasSubstr("Missing :/printers/printer_nothing_up.png"));
}

TEST(Pictures, StateIconHoldsThreeModesAndNeedsAllThree) {
    testsupport::LogCapture log;
    const QIcon icon = brindlex::stateIcon(":/printers/printer_quor");
    const QSize size(96, 96);
    const QImage up = brindlex::loadPixmap(":/printers/printer_quor_up.png").toImage();
    const QImage over = brindlex::loadPixmap(":/printers/printer_quor_over.png").toImage();
    const QImage down = brindlex::loadPixmap(":/printers/printer_quor_down.png").toImage();
    // QImage equality also compares the pixel format, and an icon may hand back another one, hence
    // the conversion. QIcon scales a larger picture down to the requested size, so a match also
    // needs pictures that fit 96 by 96.
    auto shown = [&](QIcon::Mode mode) {
        return icon.pixmap(size, mode, QIcon::On).toImage().convertToFormat(up.format());
    };
    EXPECT_EQ(shown(QIcon::Normal), up);
    EXPECT_EQ(shown(QIcon::Active), over);
    EXPECT_EQ(shown(QIcon::Selected), down);

    // A base whose "_over" picture is missing.
    QTemporaryDir folder;
    brindlex::loadPixmap(":/printers/printer_quor_up.png").save(folder.filePath("b_up.png"));
    brindlex::loadPixmap(":/printers/printer_quor_down.png").save(folder.filePath("b_down.png"));
    // Drops what earlier calls logged, so the check below can only match the message of the
    // failing call.
    log.clear();
    EXPECT_THROW(brindlex::stateIcon(folder.filePath("b")), std::runtime_error);
    EXPECT_THAT(log.text(), HasSubstr("Missing " + folder.filePath("b_over.png").toStdString()));
}

TEST(StyleText, ColoursAndSuffix) {
    struct Case {
        QColor color;
        const char* rgb;
    };
    const Case cases[] = {
        {QColor(255, 0, 0), "rgb(255,0,0)"},
        {QColor(0, 113, 209), "rgb(0,113,209)"},
        {QColor(92, 92, 92, 10), "rgb(92,92,92)"},  // alpha is not part of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(brindlex::rgbString(c.color), c.rgb);
    }
    EXPECT_EQ(brindlex::colorStyleProperty("background-color", QColor(255, 0, 0)),
              "background-color: rgb(255,0,0);");
    EXPECT_EQ(celsiusSuffix(), QString::fromUtf8("\u00b0C"));
    // QString counts UTF-16 units: one for the degree sign and one for "C", although the UTF-8
    // form takes three bytes.
    EXPECT_EQ(celsiusSuffix().size(), 2);
}

TEST(StyleText, LayoutHelpers) {
    QWidget parent;
    // Created without a parent. Once the holder has the layout and is itself a child of the stack
    // widget, Qt deletes both along with that widget.
    auto* layout = new QVBoxLayout;
    QWidget* holder = widgetWithLayout(layout, &parent);
    EXPECT_EQ(holder->parentWidget(), &parent);
    EXPECT_EQ(holder->layout(), layout);

    QFormLayout form;
    // Starts from a different policy, so the check cannot pass on a default of the platform style.
    form.setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    brindlex::setFieldsGrow(&form);
    EXPECT_EQ(form.fieldGrowthPolicy(), QFormLayout::AllNonFixedFieldsGrow);
}

TEST(StringConversion, StopsAtTheFirstNul) {
    // The explicit length is needed: built from the literal alone, the string would end at "ab"
    // and hold no NUL to stop at.
    const std::string withNul("ab\0cd", 5);
    EXPECT_EQ(brindlex::toQString(withNul), "ab");
    EXPECT_EQ(brindlex::toQString("gr\xc3\xbc\xc3\x9f"), QString::fromUtf8("gr\u00fc\u00df"));
    QString text = "xy";
    text.append(QChar(0)).append("z");
    EXPECT_EQ(brindlex::toStdString(text), "xy");
    // The expected literal is split because a hex escape takes in every hex digit after it, and
    // "C" is one.
    EXPECT_EQ(brindlex::toStdString(QString::fromUtf8("\u00b0C")),
              "\xc2\xb0"
              "C");
}

// The editor is started through the opener program found on PATH; a stand-in
// opener records the arguments it was given, one per line.
TEST(TextEditor, PathIsHandedOverAsOneAbsoluteArgument) {
    QTemporaryDir bin;
    const QString record = bin.filePath("args.txt");
    const QString opener = bin.filePath(brindlex::textEditorProgram());
    // The script appends to a ".tmp" file and renames it at the end, so the record never appears
    // half written. One line per argument means that a path split at its blanks would show as
    // several lines.
    test::writeFile(opener,
                    QString("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                            ".tmp'; done\nmv '" + record + ".tmp' '" + record + "'\n")
                        .toUtf8());
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The script's folder goes in front so that it is found before an installed opener of the same
    // name. The old entries stay because the script itself needs "mv".
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);

    QTemporaryDir work;
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(work.path());
    // The leading dash could pass for an option, and a shell would split at the semicolon and run
    // the "touch". The name is relative, so it has to be resolved while the working folder is
    // still current.
    const QString tricky = "-n notes; rm -rf x $(touch pwned).txt";
    brindlex::openInTextEditor(tricky);
    QDir::setCurrent(oldCwd);
    qputenv("PATH", oldPath);

    // The editor runs detached; its record is whole once its line has ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return test::readFile(record).endsWith('\n'); }));
    EXPECT_EQ(QString::fromUtf8(test::readFile(record)),
              QDir(work.path()).absoluteFilePath(tricky) + "\n");
    EXPECT_FALSE(QFileInfo::exists(work.filePath("pwned")));
}

}  // namespace
