// Draws the pictures of the scanning steps into the resources folder of the
// application tree, and the resource list velmarine_scan.qrc naming them
// together with the presets' text files (written by hand):
//   velmarine/presets/<n>_<name>/big_example.png   a vase of the preset's shade
//   velmarine/anvora/1.jpg ... 9.jpg               the multi-scan help and crop
//                                                  warning pictures
//   velmarine/anvora/5.gif                         the object being turned on
//                                                  the turntable, animated
//
// Usage: app-paint-scan-images <resources folder>
// Everything is drawn from code, so running the program again gives the
// same pictures.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Set once in main before any drawing; save, saveBytes and writeQrc resolve their relative paths
// against it.
QString root;
// Paths relative to root of the files written so far. Both save functions add to it only after a
// successful write, and writeQrc turns it into the resource list, so it has to run after the
// painting.
QStringList written;

// The parent folder is made before the image is written, because QImage::save does not create
// folders. A quality of -1 leaves the choice to Qt.
bool save(const QImage& image, const QString& relativePath, const char* format, int quality = -1) {
    const QString path = QDir(root).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, format, quality)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    written << relativePath;
    return true;
}

// Runs the callback on a fresh opaque canvas, so each picture starts from the same background and
// painter state.
QImage draw(int width, int height, const QColor& background,
            const std::function<void(QPainter&)>& drawing) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawing(p);
    // Painting ends before the image is handed back, so no active painter still holds it.
    p.end();
    return image;
}

const QColor kStage(232, 232, 232);
const QColor kTurntable(70, 72, 76);
const QColor kLaser(215, 25, 31);

// A turntable seen from the front at (cx, baseY), `width` wide.
void drawTurntable(QPainter& p, double cx, double baseY, double width) {
    p.setPen(Qt::NoPen);
    p.setBrush(kTurntable.darker(130));
    // The darker ellipse goes first and sits lower, so the lighter one covers all but a rim at the
    // front. At width 120 its bottom edge is 7.2 pixels below that of the top disc.
    p.drawEllipse(QRectF(cx - width / 2, baseY - width * 0.08, width, width * 0.22));
    p.setBrush(kTurntable);
    p.drawEllipse(QRectF(cx - width / 2, baseY - width * 0.12, width, width * 0.2));
}

// A vase standing at (cx, baseY), `height` tall, turned by `turn` (0..1):
// the shading band moves round with it.
void drawVase(QPainter& p, double cx, double baseY, double height, const QColor& shade,
              double turn = 0.0) {
    // Half the span of the shading, and the unit for the outline's horizontal offsets. The 1.1 * w
    // control points only pull the curve outwards; the outline does not reach them.
    const double w = height * 0.42;
    QPainterPath vase;
    vase.moveTo(cx - w * 0.35, baseY);
    vase.cubicTo(cx - w * 1.1, baseY - height * 0.35, cx - w * 0.2, baseY - height * 0.75,
                 cx - w * 0.3, baseY - height);
    vase.lineTo(cx + w * 0.3, baseY - height);
    vase.cubicTo(cx + w * 0.2, baseY - height * 0.75, cx + w * 1.1, baseY - height * 0.35,
                 cx + w * 0.35, baseY);
    vase.closeSubpath();
    QLinearGradient light(cx - w, 0, cx + w, 0);
    // Swings the bright stop between 0.2 and 0.8, so it stays clear of the dark stops at 0 and 1.
    // A turn of 0 gives 0.5, 0.25 gives 0.8 and 0.75 gives 0.2. Only the light moves; the outline
    // stays the same.
    const double lit = 0.2 + 0.6 * (0.5 + 0.5 * std::sin(turn * 2 * M_PI));
    light.setColorAt(0, shade.darker(150));
    light.setColorAt(lit, shade.lighter(125));
    light.setColorAt(1, shade.darker(170));
    p.setPen(QPen(shade.darker(200), 1.2));
    p.setBrush(light);
    p.drawPath(vase);
}

// The laser line across the object.
void drawLaserLine(QPainter& p, double cx, double baseY, double height) {
    p.setPen(QPen(kLaser, 2.0));
    p.drawLine(QPointF(cx, baseY - height * 1.05), QPointF(cx, baseY + 4));
}

// A cloud of dots over the vase's outline (a scan's points): the left or
// right half, or both.
void drawScanDots(QPainter& p, double cx, double baseY, double height, bool left, bool right,
                  const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const double w = height * 0.42;
    for (int row = 0; row <= 24; ++row) {
        // t runs from 0 at the foot to 1 at the mouth.
        const double t = row / 24.0;
        const double y = baseY - height * t;
        // Half width of the row, following drawVase's outline: 0.35 * w at the foot, 0.88 * w at t
        // = 0.4 and 0.30 * w at the mouth. The min holds the sine at zero from t = 0.8 upwards,
        // which leaves a nearly straight neck.
        const double half = w * (0.35 + 0.55 * std::sin(M_PI * std::min(1.0, t * 1.25)) - 0.05 * t);
        for (int column = -6; column <= 6; ++column) {
            // Column 0 belongs to neither half and is drawn in both, so when two halves are merged
            // the later call's colour covers the centre line.
            if ((column < 0 && !left) || (column > 0 && !right)) continue;
            const double x = cx + half * column / 6.0;
            p.drawEllipse(QPointF(x, y), 1.3, 1.3);
        }
    }
}

void drawArrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(kLaser, 2.5));
    p.drawLine(from, to);
    // Runs from the tip backwards, so copies of it keep their start at the tip when turned. For an
    // arrow pointing right its angle is 180, and the wings lie at 210 and 150 degrees.
    const QLineF line(to, from);
    QLineF wing = line;
    wing.setLength(9);
    wing.setAngle(line.angle() + 30);
    p.drawLine(wing);
    wing.setAngle(line.angle() - 30);
    p.drawLine(wing);
}

// ---------------------------------------------------------------------------
// A GIF of a few frames, each quantised to a palette of 216 web colours and
// written without compression (every code a literal, a clear code before
// the table would grow), which any reader takes.

class GifWriter {
public:
    // Writes everything that comes before the first frame. Call addFrame for each frame after
    // this, then finish once, since each call only appends to data_.
    GifWriter(int width, int height) : width_(width), height_(height) {
        data_.append("GIF89a", 6);
        word(width);
        word(height);
        data_.append(char(0xF7));  // global table of 256 colours
        data_.append(char(0));
        data_.append(char(0));
        for (int i = 0; i < 256; ++i) {
            const QColor c = paletteColor(i);
            data_.append(char(c.red()));
            data_.append(char(c.green()));
            data_.append(char(c.blue()));
        }
        // Loop for ever.
        data_.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }

    // Appends one full-size frame. The image must be at least width_ by height_, as pixels are
    // read over that whole area.
    void addFrame(const QImage& image, int delayHundredths) {
        data_.append("\x21\xF9\x04\x00", 4);
        word(delayHundredths);
        data_.append(char(0));
        data_.append(char(0));
        data_.append(char(0x2C));
        word(0);
        word(0);
        word(width_);
        word(height_);
        // No local colour table and no interlacing: rows run top to bottom and use the global
        // palette.
        data_.append(char(0));
        data_.append(char(8));  // minimum code size
        std::vector<int> codes;
        const int clear = 256;
        int sinceClear = 0;
        codes.push_back(clear);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // Codes are 9 bits wide until the reader's table reaches 512 entries. It starts at
                // 258 and gains one entry per literal after the first, so 254 literals fill it up
                // to 510. Clearing here keeps the fixed width of 9 valid; a longer run would make
                // the reader switch to 10 bits.
                if (sinceClear == 254) {
                    codes.push_back(clear);
                    sinceClear = 0;
                }
                codes.push_back(paletteIndex(image.pixelColor(x, y)));
                ++sinceClear;
            }
        }
        codes.push_back(257);  // end of information
        QByteArray bits;
        unsigned int buffer = 0;
        int held = 0;
        for (int code : codes) {
            // Packs codes lowest bit first. A clear code (256) followed by 215 gives the byte 00
            // with one bit left over, then 215 * 2 + 1 = 431, which gives the byte AF and leaves
            // two bits. At most 7 bits wait between codes, so the buffer never holds more than 16.
            buffer |= unsigned(code) << held;
            held += 9;
            while (held >= 8) {
                bits.append(char(buffer & 0xFF));
                buffer >>= 8;
                held -= 8;
            }
        }
        // The last partial byte is padded with zero bits. A 160 by 120 frame has 19277 codes, or
        // 173493 bits, which leaves 5 bits for this byte.
        if (held > 0) bits.append(char(buffer & 0xFF));
        // Image data is stored in blocks of at most 255 bytes, each led by its length; the zero
        // byte after the loop ends the frame.
        for (int at = 0; at < bits.size(); at += 255) {
            const int size = std::min(255, int(bits.size()) - at);
            data_.append(char(size));
            data_.append(bits.constData() + at, size);
        }
        data_.append(char(0));
    }

    QByteArray finish() {
        data_.append(char(0x3B));
        return data_;
    }

private:
    static QColor paletteColor(int i) {
        // Entries 216 to 255 only fill the table up to the 256 colours announced in the header;
        // paletteIndex does not produce them.
        if (i >= 216) return QColor(0, 0, 0);
        return QColor(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    }
    // Rounds each channel to the nearest of six levels 51 apart, the inverse of paletteColor.
    // kObject (150, 160, 176) becomes 3, 3, 3, index 129, shown as (153, 153, 153); kStage's 232
    // rounds up to 255, so the GIF's background is white.
    static int paletteIndex(const QColor& c) {
        const auto step = [](int v) { return (v + 25) / 51; };
        return step(c.red()) * 36 + step(c.green()) * 6 + step(c.blue());
    }
    // Low byte first, as GIF requires; values above 65535 lose their upper bits.
    void word(int value) {
        data_.append(char(value & 0xFF));
        data_.append(char((value >> 8) & 0xFF));
    }

    int width_;
    int height_;
    QByteArray data_;
};

bool saveBytes(const QByteArray& bytes, const QString& relativePath) {
    const QString path = QDir(root).filePath(relativePath);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an earlier file intact. Creating the object does not touch the disk, so the
    // folder can still be made before open.
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    written << relativePath;
    return true;
}

// ---------------------------------------------------------------------------

struct PresetLook {
    const char* folder;
    QColor shade;
};

bool paintPresets() {
    const PresetLook presets[] = {
        {"velmarine/presets/0_Light", QColor(236, 226, 204)},
        {"velmarine/presets/1_Medium", QColor(150, 128, 96)},
        {"velmarine/presets/2_Dark", QColor(52, 46, 44)},
    };
    for (const PresetLook& preset : presets) {
        const QImage image = draw(150, 150, kStage, [&](QPainter& p) {
            drawTurntable(p, 75, 132, 120);
            drawVase(p, 75, 128, 105, preset.shade);
        });
        if (!save(image, QStringLiteral("%1/big_example.png").arg(QLatin1String(preset.folder)),
                  "PNG")) {
            return false;
        }
    }
    return true;
}

const QColor kObject(150, 160, 176);
const QColor kDots(40, 120, 200);

bool paintAnvora() {
    const int w = 160;
    const int h = 120;
    const auto jpg = [&](int number, const std::function<void(QPainter&)>& drawing) {
        return save(draw(w, h, kStage, drawing),
                    QStringLiteral("velmarine/anvora/%1.jpg").arg(number), "JPG", 92);
    };
    // The chain stops at the first picture that cannot be written. Number 5 is left out here
    // because it is the GIF made below.
    bool ok =
        // The first scan, the second scan from another angle, the merge.
        jpg(1, [](QPainter& p) { drawScanDots(p, 80, 110, 90, true, false, kDots); }) &&
        jpg(2, [](QPainter& p) { drawScanDots(p, 80, 110, 90, false, true, kDots.darker(140)); }) &&
        jpg(3,
            [](QPainter& p) {
                drawScanDots(p, 80, 110, 90, true, false, kDots);
                drawScanDots(p, 80, 110, 90, false, true, kDots.darker(140));
            }) &&
        // Inspecting the raw scan with the mouse.
        jpg(4,
            [](QPainter& p) {
                drawScanDots(p, 70, 110, 90, true, true, kDots);
                drawArrow(p, QPointF(118, 40), QPointF(145, 40));
                drawArrow(p, QPointF(145, 60), QPointF(118, 60));
            }) &&
        // The object lying down: its tallest position first.
        jpg(6,
            [](QPainter& p) {
                drawTurntable(p, 80, 108, 120);
                drawVase(p, 80, 104, 90, kObject);
            }) &&
        jpg(7,
            [](QPainter& p) {
                drawTurntable(p, 80, 108, 120);
                p.save();
                // Moves the origin to the middle of the lying vase before turning it clockwise.
                // The foot at (0, 30) lands on (50, 90) and the mouth at (0, -30) on (110, 90), so
                // it lies with its mouth to the right.
                p.translate(80, 90);
                p.rotate(90);
                drawVase(p, 0, 30, 60, kObject);
                p.restore();
            }) &&
        // The crop heights over a scan.
        jpg(8,
            [](QPainter& p) {
                drawTurntable(p, 80, 108, 120);
                drawVase(p, 80, 104, 90, kObject);
                p.setPen(QPen(kLaser, 2, Qt::DashLine));
                p.drawLine(QPointF(10, 30), QPointF(150, 30));
                p.drawLine(QPointF(10, 96), QPointF(150, 96));
            }) &&
        jpg(9, [](QPainter& p) {
            drawTurntable(p, 80, 108, 120);
            p.save();
            // Keeps only the part of the vase between y = 30 and y = 96, the two heights dashed in
            // picture 8. The turntable is drawn before the clip and the laser line after restore,
            // so both stay whole.
            p.setClipRect(QRectF(0, 30, 160, 66));
            drawVase(p, 80, 104, 90, kObject);
            p.restore();
            drawLaserLine(p, 80, 104, 90);
        });
    // The object turned on the turntable.
    GifWriter gif(w, h);
    const int frames = 12;
    for (int i = 0; i < frames; ++i) {
        gif.addFrame(draw(w, h, kStage,
                          [&](QPainter& p) {
                              drawTurntable(p, 80, 108, 120);
                              // The turn stops at 11/12, so the jump back to frame 0 is one more
                              // equal step. Twelve frames of 12 hundredths make a turn of 1.44
                              // seconds.
                              drawVase(p, 80, 104, 90, kObject, double(i) / frames);
                              drawLaserLine(p, 80, 104, 90);
                          }),
                     12);
    }
    return ok && saveBytes(gif.finish(), QStringLiteral("velmarine/anvora/5.gif"));
}

// The pictures drawn here and the presets' text files beside them.
bool writeQrc() {
    QDirIterator texts(QDir(root).filePath(QStringLiteral("velmarine/presets")), QDir::Files,
                       QDirIterator::Subdirectories);
    while (texts.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(texts.next());
        // The folder also holds the PNGs just painted, which are already listed; a second entry
        // for them is avoided here.
        if (!written.contains(relative)) written << relative;
    }
    // Directory order is not fixed, so sorting keeps the list the same from run to run.
    written.sort();
    QString text = QStringLiteral(
        "<!-- Written by app/tools/paint_scan_images.cpp (target app-scan-images). -->\n"
        "<RCC>\n  <qresource prefix=\"/\">\n");
    for (const QString& file : written) text += QStringLiteral("    <file>%1</file>\n").arg(file);
    text += QStringLiteral("  </qresource>\n</RCC>\n");
    // saveBytes adds the list's own name to written, but the text is complete by then, so the list
    // does not name itself. It is saved in root because its entries are relative to that folder.
    return saveBytes(text.toUtf8(), QStringLiteral("velmarine_scan.qrc"));
}

}  // namespace

int main(int argc, char** argv) {
    // Constructed before argc is checked, since Qt removes the options it recognises from the
    // arguments. It also has to exist before any painting.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    // Stops at the first failing step, so a resource list is written only when all the pictures
    // were saved. The exit code is 1 for a failed write and 2 for wrong usage.
    const bool ok = paintPresets() && paintAnvora() && writeQrc();
    return ok ? 0 : 1;
}
