// Draws the scanner program's pictures into the resources folder of the
// application tree, and the resource list velmarine_images.qrc naming them:
//   velmarine/logo.png                  the side bar's logo
//   velmarine/velmarine.ico             the window and about-box icon
//   velmarine/velmarine.png             the same icon for the desktop entry
//   velmarine/service_unavailable.png   the central picture while the
//                                       background service is away
//   velmarine/no_scanner_connected.png  the central picture while no scanner
//                                       is connected
//
// Usage: app-paint-scanner-images <resources folder>
// Everything is drawn from code, so running the program again gives the same
// pictures.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

// Shared palette: the accent red marks the logo badge, the laser fans and the cross, while grey
// stands in for the dark body and the red fans when the service is away.
const QColor kAccent(215, 25, 31);
const QColor kDark(51, 52, 53);
const QColor kGrey(150, 150, 152);
const QColor kWhite(255, 255, 255);

// Relative paths of the pictures saved so far. save() appends a path after the file is on disk,
// and writeQrc() turns the collection into the resource list.
QStringList written;
// Resources folder from the command line; main() sets it before the first save(), because save()
// and writeQrc() both resolve their paths against it.
QString root;

// Creates the picture's parent folder first, since QImage::save does not create folders. For PNG,
// Qt reads the 9 as compression effort, where a low number packs harder and leaves the pixels
// unchanged.
bool save(const QImage& image, const QString& relativePath, const char* format) {
    const QString path = QDir(root).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, format, 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    written << relativePath;
    return true;
}

QImage draw(int width, int height, const std::function<void(QPainter&)>& drawing) {
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill is what makes the untouched area
    // transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawing(p);
    // Painting has to be finished before the image is handed out.
    p.end();
    return image;
}

// The size is in pixels rather than points, so the text keeps its proportion to the picture
// whatever the screen resolution.
QFont font(int pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The scanner seen from the front: a turntable, the camera tower and the two
// laser fans meeting on the table.
void drawScanner(QPainter& p, const QRectF& box, const QColor& body, const QColor& laser) {
    const double w = box.width();
    const double h = box.height();
    const QPointF origin = box.topLeft();
    // Maps fractions of the box to picture coordinates. With the icon's box at (14, 14) and 100 by
    // 100, at(0.05, 0.80) gives (19, 94).
    auto at = [&](double x, double y) { return origin + QPointF(x * w, y * h); };
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(at(0.05, 0.80), at(0.95, 0.92)), w * 0.02, w * 0.02);
    p.drawRoundedRect(QRectF(at(0.40, 0.08), at(0.60, 0.80)), w * 0.03, w * 0.03);
    // Drawn after the base and the tower, so the lighter turntable covers the tower's foot.
    p.setBrush(body.lighter(140));
    p.drawEllipse(QRectF(at(0.15, 0.72), at(0.85, 0.84)));
    p.setBrush(laser);
    QPainterPath left;
    left.moveTo(at(0.44, 0.25));
    left.lineTo(at(0.22, 0.78));
    left.lineTo(at(0.50, 0.78));
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(at(0.56, 0.25));
    right.lineTo(at(0.78, 0.78));
    right.lineTo(at(0.50, 0.78));
    right.closeSubpath();
    QColor fan = laser;
    // Partly transparent (110 of 255), so the tower and the table stay visible through the fans.
    // Both triangles end at (0.50, 0.78), the centre of the turntable ellipse.
    fan.setAlpha(110);
    p.setBrush(fan);
    p.drawPath(left);
    p.drawPath(right);
    p.setBrush(kDark);
    p.drawEllipse(QRectF(at(0.46, 0.12), at(0.54, 0.22)));
}

void drawLogo(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    // The 36 pixel badge starts at y = 6, which centres it in the 48 pixel high canvas. The two
    // white strokes meet at x = 18, its middle.
    p.drawRoundedRect(QRectF(0, 6, 36, 36), 6, 6);
    p.setPen(QPen(kWhite, 3));
    p.drawLine(QPointF(10, 14), QPointF(18, 34));
    p.drawLine(QPointF(26, 14), QPointF(18, 34));
    // drawText takes its colour from the pen, so the 3 pixel stroke pen is replaced first.
    p.setPen(kWhite);
    p.setFont(font(22, true));
    p.drawText(QRectF(46, 0, 154, 48), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("VELMARINE"));
}

// Laid out for a 128 by 128 canvas: the tile leaves a 4 pixel margin, and the scanner sits 10
// pixels inside the tile.
void drawIcon(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    drawScanner(p, QRectF(14, 14, 100, 100), kGrey, kAccent);
}

// Sizes follow the canvas. At 480 by 360 the scanner ends at y = 241.2 and the cable runs at y =
// 273.6.
void drawMessagePicture(QPainter& p, int width, int height, bool serviceAway) {
    const QRectF scanner(width * 0.3, height * 0.12, width * 0.4, height * 0.55);
    drawScanner(p, scanner, serviceAway ? kGrey : kDark, serviceAway ? kGrey : kAccent);
    // A cut cable or a struck-through connection below the scanner.
    const double y = height * 0.76;
    p.setPen(QPen(kDark, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(width * 0.2, y), QPointF(width * 0.44, y));
    p.drawLine(QPointF(width * 0.56, y), QPointF(width * 0.8, y));
    p.setPen(QPen(kAccent, 8, Qt::SolidLine, Qt::RoundCap));
    const double r = height * 0.05;
    // The cross fits into the gap in the cable: at width 480 the gap spans 211.2 to 268.8, and
    // with r = 18 the arms reach from 222 to 258.
    p.drawLine(QPointF(width * 0.5 - r, y - r), QPointF(width * 0.5 + r, y + r));
    p.drawLine(QPointF(width * 0.5 + r, y - r), QPointF(width * 0.5 - r, y + r));
}

bool writeQrc() {
    // Sorting makes the list independent of the order in which the pictures were saved.
    written.sort();
    QString text = QStringLiteral(
        "<!-- Written by app/tools/paint_scanner_images.cpp (target app-scanner-images). -->\n"
        "<RCC>\n  <qresource prefix=\"/\">\n");
    for (const QString& file : written) text += QStringLiteral("    <file>%1</file>\n").arg(file);
    text += QStringLiteral("  </qresource>\n</RCC>\n");
    // QSaveFile replaces the old list at commit(), so a failed write leaves the previous one in
    // place. The listed paths work because the list lies in the root folder they are relative to.
    QSaveFile qrc(QDir(root).filePath(QStringLiteral("velmarine_images.qrc")));
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(text.toUtf8()) < 0 || !qrc.commit()) {
        std::fprintf(stderr, "cannot write velmarine_images.qrc\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Checked after the application object exists, because Qt removes the options it recognises
    // from argc and argv. Drawing text also needs that object.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    const int width = 480;
    const int height = 360;
    // The && chain stops at the first failure, so writeQrc() runs only after all five pictures
    // were saved and the list cannot name an unwritten one.
    const bool ok =
        save(draw(200, 48, drawLogo), QStringLiteral("velmarine/logo.png"), "PNG") &&
        save(draw(128, 128, drawIcon), QStringLiteral("velmarine/velmarine.ico"), "ICO") &&
        save(draw(128, 128, drawIcon), QStringLiteral("velmarine/velmarine.png"), "PNG") &&
        save(draw(width, height, [&](QPainter& p) { drawMessagePicture(p, width, height, true); }),
             QStringLiteral("velmarine/service_unavailable.png"), "PNG") &&
        save(draw(width, height, [&](QPainter& p) { drawMessagePicture(p, width, height, false); }),
             QStringLiteral("velmarine/no_scanner_connected.png"), "PNG") &&
        writeQrc();
    return ok ? 0 : 1;
}
