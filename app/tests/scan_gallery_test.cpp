// The gallery of camera pictures: its grid, the ticked pictures, pictures
// that cannot be read, thirty camera-sized pictures in bounded memory, and
// the enlarged picture's window.

#include <scan/gallery_widget.h>
#include <scan/gallery_widget_item.h>

#include <testsupport/qt/wait.h>
#include <testsupport/temp_dir.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <malloc.h>

#include <string>
#include <vector>

namespace {

// A picture whose left half is red and right half blue, with a gradient so
// that it does not compress to nothing.
QString writePicture(const testsupport::TempDir& dir, const std::string& name, QSize size,
                     const char* format) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    // The right part takes what is left of the width, so an odd width leaves no unpainted column.
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    for (int y = 0; y < size.height(); y += 8) {
        // One line in every eight, its green changing with the row: 56 at y = 8, and 280 % 256 =
        // 24 at y = 40.
        painter.fillRect(0, y, size.width(), 1, QColor(0, (y * 7) % 256, 0));
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString path = QString::fromStdString(dir.filePath(name));
    // Throws because a function that returns a value cannot use ASSERT; the test framework reports
    // the exception as a failure of the test.
    if (!image.save(path, format)) throw std::runtime_error("cannot write " + name);
    return path;
}

QGridLayout* grid(Scan::GalleryWidget& gallery) {
    return qobject_cast<QGridLayout*>(gallery.widget()->layout());
}

// Live heap, the blocks of large pictures included.
double heapMB() {
    // Blocks in use from the heap plus blocks mapped separately; large pixel buffers are usually
    // of the second kind and would be missed by the first figure alone.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

class GalleryTest : public ::testing::Test {
protected:
    // Must stay above picture, whose initialiser already writes into this directory; members are
    // initialised in the order they are declared.
    testsupport::TempDir dir;
    const QString picture = writePicture(dir, "small.png", QSize(40, 30), "PNG");
};

TEST_F(GalleryTest, LaysItemsOutRowByRowWithTheSpareHeightBelow) {
    Scan::GalleryWidget gallery(3);
    EXPECT_EQ(gallery.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(gallery.widgetResizable());
    EXPECT_EQ(grid(gallery)->sizeConstraint(), QLayout::SetMinimumSize);

    std::vector<Scan::GalleryWidgetItem*> items;
    // Seven items in three columns fill two rows and put one item in the third, so an incomplete
    // last row is covered.
    for (int i = 0; i < 7; ++i) {
        items.push_back(new Scan::GalleryWidgetItem(picture));
        gallery.addItem(items.back());
    }
    QGridLayout* layout = grid(gallery);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(layout->itemAtPosition(i / 3, i % 3), nullptr);
        EXPECT_EQ(layout->itemAtPosition(i / 3, i % 3)->widget(), items[i]);
        // Adding an item hands it to the gallery's inner widget, which is why the test never
        // deletes the items.
        EXPECT_EQ(items[i]->parentWidget(), gallery.widget());
    }
    EXPECT_EQ(layout->itemAtPosition(2, 1), nullptr);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(layout->rowStretch(row), 0) << row;
    // The first row below the items takes the spare height: items 0 to 6 occupy rows 0 to 2, so it
    // is row 3.
    EXPECT_EQ(layout->rowStretch(3), 1);
    for (int column = 0; column < 3; ++column) EXPECT_EQ(layout->columnStretch(column), 1);

    // Fewer items later: the rows they no longer fill take no spare height.
    gallery.clear();
    gallery.addItem(new Scan::GalleryWidgetItem(picture));
    // The layout pointer from before is still used, so clear() has to empty the layout and not
    // replace it.
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->rowStretch(1), 1);
    // A grid layout keeps the stretch of a row even when the row is empty, so the old value must
    // be set back explicitly.
    EXPECT_EQ(layout->rowStretch(3), 0);
}

TEST_F(GalleryTest, ReportsTheTickedPicturesInOrder) {
    Scan::GalleryWidget gallery(2);
    QSignalSpy changed(&gallery, &Scan::GalleryWidget::selectionChanged);
    std::vector<Scan::GalleryWidgetItem*> items;
    std::vector<QString> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(writePicture(dir, "p" + std::to_string(i) + ".png", QSize(8, 6), "PNG"));
        items.push_back(new Scan::GalleryWidgetItem(paths.back()));
        EXPECT_EQ(items.back()->imagePath(), paths.back());
        gallery.addItem(items.back());
        EXPECT_EQ(gallery.selectedCount(), i + 1);
        // A new item is ticked from the start, so each addition changes the selection and is
        // signalled once.
        EXPECT_EQ(changed.count(), i + 1);
    }
    EXPECT_EQ(gallery.selectedImages(), paths);

    items[1]->findChild<QCheckBox*>()->setChecked(false);
    // Four additions and one unticking make five signals.
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(gallery.selectedCount(), 3);
    EXPECT_EQ(gallery.selectedImages(), (std::vector<QString>{paths[0], paths[2], paths[3]}));

    QPointer<Scan::GalleryWidgetItem> first = items[0];
    gallery.clear();
    // Checked without running the event loop: clear() has to delete the items immediately, not
    // later.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(gallery.selectedCount(), 0);
    EXPECT_TRUE(gallery.selectedImages().empty());
    // Clearing empties the selection without a signal, so the count stays at five.
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(GalleryTest, ShowsThePictureTurnedAndKeepsItsAspectRatio) {
    Scan::GalleryWidgetItem item(writePicture(dir, "wide.png", QSize(2592, 1944), "PNG"));
    // Turned: 1944 wide, 2592 high.
    EXPECT_EQ(item.pictureSize(), QSize(1944, 2592));
    EXPECT_TRUE(item.hasHeightForWidth());
    // 300 x 2592 / 1944 = 400.
    EXPECT_EQ(item.heightForWidth(300), 400);
    // A width of zero or less gives no height, instead of a negative one.
    EXPECT_EQ(item.heightForWidth(0), 0);
    EXPECT_EQ(item.heightForWidth(-5), 0);
    auto* box = item.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(box->pos(), QPoint(0, 0));

    // Turned by -90 degrees: the right half (blue) is on top.
    item.resize(60, 80);
    // At 60 x 80 the item has the same 3 to 4 ratio as the turned picture, so the picture fills it
    // and the colours meet at y = 40.
    QImage image(item.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out DrawChildren keeps the tick box out of the image.
    item.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QColor top = image.pixelColor(30, 10);
    const QColor bottom = image.pixelColor(30, 70);
    // Limits instead of exact colours, because scaling down mixes the green lines into the red and
    // blue.
    EXPECT_GT(top.blue(), 180);
    EXPECT_LT(top.red(), 40);
    EXPECT_GT(bottom.red(), 180);
    EXPECT_LT(bottom.blue(), 40);
}

TEST_F(GalleryTest, APictureThatCannotBeReadHasNoHeight) {
    const QString garbage = QString::fromStdString(dir.write("broken.png", "not a picture"));
    const QString missing = QString::fromStdString(dir.filePath("missing.png"));
    Scan::GalleryWidget gallery(2);
    gallery.resize(300, 300);
    gallery.show();
    // Two different failures: a file that exists but holds no picture, and a path with no file.
    for (const QString& path : {garbage, missing}) {
        auto* item = new Scan::GalleryWidgetItem(path);
        EXPECT_TRUE(item->pictureSize().isEmpty());
        EXPECT_EQ(item->heightForWidth(150), 0);
        gallery.addItem(item);
        // Drawn and double-clicked without harm: nothing to show, no window.
        const int windows = QApplication::topLevelWidgets().size();
        item->resize(150, 20);
        QImage image(item->size(), QImage::Format_ARGB32);
        item->render(&image);
        QTest::mouseDClick(item, Qt::LeftButton);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    }
    // Unreadable pictures still count as ticked.
    EXPECT_EQ(gallery.selectedCount(), 2);
}

TEST_F(GalleryTest, ThirtyCameraPicturesAreKeptAtTheSizeShown) {
    const QString large = writePicture(dir, "camera.jpg", QSize(2592, 1944), "JPG");
    Scan::GalleryWidget gallery(2);
    gallery.resize(420, 600);
    gallery.show();
    // The gallery is shown and its events handled before the first measurement, so the memory of
    // the window itself is not charged to the pictures.
    QApplication::processEvents();
    malloc_trim(0);
    const double before = heapMB();
    for (int i = 0; i < 30; ++i) {
        gallery.addItem(new Scan::GalleryWidgetItem(large));
    }
    // Laid out: fifteen rows of pictures about 200 pixels wide, 266 high.
    ASSERT_TRUE(testsupport::qt::waitUntil(
        [&] { return gallery.verticalScrollBar()->maximum() > 10 * 200; }));
    // Scroll through all of them, painting what shows.
    for (int value = 0; value <= gallery.verticalScrollBar()->maximum(); value += 150) {
        // Steps of 150 are shorter than the 600 pixel high gallery, so no picture is skipped.
        gallery.verticalScrollBar()->setValue(value);
        // repaint() paints immediately; with update() several positions could be merged into one
        // painting.
        gallery.viewport()->repaint();
    }
    QApplication::processEvents();
    // Measured while all thirty items are alive and have been painted, so whatever they keep is
    // included.
    const double grown = heapMB() - before;
    // Whole pictures would take 30 x 2592 x 1944 x 4 bytes, about 577 MB.
    EXPECT_LT(grown, 150.0);
}

TEST_F(GalleryTest, TheEnlargedPictureOpensOnALeftDoubleClickAndGoesWhenClosed) {
    Scan::GalleryWidgetItem item(writePicture(dir, "big.png", QSize(1200, 900), "PNG"));
    item.resize(90, 120);
    item.show();
    auto enlargedWindows = [] {
        std::vector<QLabel*> found;
        // The item under test is a top-level widget as well, but it is no QLabel and so is not
        // counted.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* label = qobject_cast<QLabel*>(w);
            if (label != nullptr && label->isVisible()) found.push_back(label);
        }
        return found;
    };
    ASSERT_TRUE(enlargedWindows().empty());

    QTest::mouseDClick(&item, Qt::RightButton);
    EXPECT_TRUE(enlargedWindows().empty());

    QTest::mouseDClick(&item, Qt::LeftButton);
    // Looked up without waiting: the window must be open once the double click has been handled.
    const std::vector<QLabel*> opened = enlargedWindows();
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_NE(opened.front()->pixmap(), nullptr);
    // The whole picture, turned, 800 pixels high.
    EXPECT_EQ(opened.front()->pixmap()->size(), QSize(600, 800));

    // Becomes null when the label is destroyed, which tells a deleted window from one that is only
    // hidden. The deletion may need the event loop, hence the wait.
    QPointer<QLabel> window = opened.front();
    window->close();
    EXPECT_TRUE(testsupport::qt::waitUntil([&] { return window.isNull(); }));
}

}  // namespace
