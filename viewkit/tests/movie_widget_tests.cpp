/*
 * Checks a widget that plays an animated image in a label, on a GIF the test encodes itself.
 * GifWriter writes the header and palette when constructed, takes one addFrame() per picture and
 * closes the stream in finish(). The bytes go to a temporary file, which must be closed before the
 * widget opens it by path.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMovie>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

#include "test_support.h"

#include <testsupport/qt/wait.h>
#include "viewkit/movie_widget.h"

namespace {

// Writes an animated GIF of solid frames in a four-colour palette.
class GifWriter {
public:
    GifWriter(int width, int height) : width_(width), height_(height) {
        bytes_ += "GIF89a";
        word(width);
        word(height);
        bytes_ += char(0x91);  // global palette of 4 colours, 2 bits per channel
        bytes_ += char(0);
        bytes_ += char(0);
        // Index 1 is red and index 2 green, the two colours the playback test looks for.
        const unsigned char palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
        bytes_.append(reinterpret_cast<const char*>(palette), sizeof palette);
        // Loop for ever.
        bytes_ += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }

    void addFrame(int colourIndex) {
        // The explicit length keeps the zero byte, at which a plain C string would end.
        bytes_ += QByteArray("\x21\xF9\x04\x00", 4);
        word(10);  // 100 ms
        bytes_ += QByteArray("\x00\x00", 2);
        bytes_ += char(0x2C);
        word(0);
        word(0);
        word(width_);
        word(height_);
        bytes_ += char(0);
        bytes_ += char(2);  // minimum code size
        // Three-bit codes only: a clear code before every two pixels keeps the
        // code table from growing.
        std::vector<int> codes;
        for (int i = 0; i < width_ * height_; ++i) {
            if (i % 2 == 0) codes.push_back(4);
            codes.push_back(colourIndex);
        }
        // 5 ends the data, one above the clear code 4. A 6 x 4 frame has 12 clear codes, 24 pixels
        // and this one: 37 codes, 111 bits, 14 bytes.
        codes.push_back(5);
        QByteArray data;
        std::uint32_t buffer = 0;
        int bits = 0;
        for (int code : codes) {
            // Codes fill bytes from the low bit up. Codes 4, 1, 1 give 4 + 8 + 64 = 0x4C after
            // nine bits; that byte goes out and one bit waits for the next code.
            buffer |= std::uint32_t(code) << bits;
            bits += 3;
            while (bits >= 8) {
                data += char(buffer & 0xFF);
                buffer >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0) data += char(buffer & 0xFF);
        // A block's length is stored in one byte, hence at most 255 bytes each; the zero byte
        // after the loop ends the series.
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            bytes_ += char(block.size());
            bytes_ += block;
        }
        bytes_ += char(0);
    }

    QByteArray finish() { return bytes_ + char(0x3B); }

private:
    void word(int v) {
        // Low byte first: 300 is written as 0x2C 0x01.
        bytes_ += char(v & 0xFF);
        bytes_ += char((v >> 8) & 0xFF);
    }

    int width_;
    int height_;
    QByteArray bytes_;
};

TEST(MovieWidgetTest, PlaysTheAnimationInALabelOfTheFirstFrameSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("spinner.gif");
    GifWriter gif(6, 4);
    gif.addFrame(1);
    gif.addFrame(2);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gif.finish());
    file.close();

    Vantrell::MovieWidget widget(path);
    EXPECT_EQ(widget.parent(), nullptr);
    QLabel* label = widget.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->movie(), nullptr);
    QMovie* movie = label->movie();
    EXPECT_TRUE(movie->isValid());
    EXPECT_EQ(movie->frameCount(), 2);
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(label->minimumSize(), QSize(6, 4));
    EXPECT_EQ(label->maximumSize(), QSize(6, 4));
    ASSERT_NE(widget.layout(), nullptr);
    EXPECT_EQ(widget.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(widget.layout()->indexOf(label), 0);

    widget.show();
    const QColor first = movie->currentImage().pixelColor(0, 0);
    // The movie has been running since construction, so the second frame may already be showing.
    EXPECT_TRUE(first == QColor(255, 0, 0) || first == QColor(0, 255, 0))
        << first.name().toStdString();
    // The animation moves on by itself.
    EXPECT_TRUE(testsupport::qt::waitUntil(
        [&] { return movie->currentImage().pixelColor(0, 0) == QColor(0, 255, 0); }));
}

TEST(MovieWidgetTest, MissingFileGivesAnEmptyWidget) {
    Vantrell::MovieWidget widget(QStringLiteral("/nonexistent/spinner.gif"));
    QLabel* label = widget.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->movie()->isValid());
    // Without a first frame there is no size to take, yet the label and its movie object still
    // exist.
    EXPECT_EQ(label->maximumSize(), QSize(0, 0));
}

}  // namespace
