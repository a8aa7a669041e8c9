// Draws the pictures of the scanner's calibration steps into the resources
// folder of the application tree, and the resource list
// velmarine_calibration_images.qrc naming them (with velmarine/spinner.gif,
// the waiting animation, which app-scan-images draws):
//   velmarine/brand_spanking_new.png    a new scanner
//   velmarine/pre_calibration.png       the scanner with the light behind it
//   velmarine/calibrate_camera.png      the calibration tool, A upwards, on
//                                       the turntable
//   velmarine/calibrate_turntable.png   the tool turned over, B upwards
//   velmarine/calibrate_lasers.png      the tool lying flat, C upwards, the
//                                       front panel out
//   velmarine/align_lasers.png          the tool, A upwards, in both lasers
//   velmarine/calibration_complete.png  the scanner with a tick
//
// Usage: app-paint-calibration-images <resources folder>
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

const QColor kAccent(215, 25, 31);
const QColor kLaser(255, 40, 40, 200);
const QColor kLight(225, 225, 228);
const QColor kGrey(150, 150, 152);
const QColor kDark(70, 71, 73);

constexpr int kWidth = 640;
constexpr int kHeight = 480;

QStringList written;
QString root;

bool save(const QImage& image, const QString& relativePath) {
    const QString path = QDir(root).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    written << relativePath;
    return true;
}

QImage draw(const std::function<void(QPainter&)>& drawing) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawing(p);
    p.end();
    return image;
}

QFont font(int pixelSize) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

void turntable(QPainter& p);

// The scanner from the front: its housing with the camera in the middle and
// a laser on either side, and the turntable before it.
void scanner(QPainter& p) {
    p.setPen(QPen(kLight, 4));
    p.setBrush(kDark);
    p.drawRoundedRect(QRectF(170, 60, 300, 250), 24, 24);
    p.setBrush(kGrey);
    p.drawEllipse(QPointF(320, 130), 26, 26);
    p.setBrush(kAccent);
    p.drawEllipse(QPointF(215, 130), 10, 10);
    p.drawEllipse(QPointF(425, 130), 10, 10);
    turntable(p);
}

void turntable(QPainter& p) {
    p.setPen(QPen(kLight, 4));
    p.setBrush(kGrey);
    p.drawEllipse(QRectF(150, 330, 340, 90));
    p.setBrush(kDark);
    p.drawEllipse(QPointF(320, 375), 8, 4);
}

// The calibration tool standing on the turntable: a square plate with a
// pattern of dots, the letter given at its top.
void tool(QPainter& p, const QString& letter, bool flat) {
    const QRectF plate = flat ? QRectF(220, 330, 200, 60) : QRectF(230, 170, 180, 200);
    p.setPen(QPen(kLight, 3));
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(plate);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    const int rows = flat ? 2 : 5;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 5; ++column) {
            const QPointF centre(plate.center().x() - 70 + column * 35,
                                 plate.top() + 20 + row * (flat ? 22 : 36));
            p.drawEllipse(centre, 6, flat ? 3 : 6);
        }
    }
    p.setPen(kAccent);
    p.setFont(font(44));
    p.drawText(QRectF(plate.left(), plate.top() - 60, plate.width(), 56), Qt::AlignCenter, letter);
}

void arrowDown(QPainter& p, const QPointF& from, const QPointF& to) {
    p.setPen(QPen(kAccent, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    QPainterPath head;
    head.moveTo(to + QPointF(-14, -16));
    head.lineTo(to);
    head.lineTo(to + QPointF(14, -16));
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);
}

void tick(QPainter& p, const QPointF& at, double size) {
    p.setPen(QPen(kAccent, size / 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(at + QPointF(-size / 2, 0));
    path.lineTo(at + QPointF(-size / 8, size / 3));
    path.lineTo(at + QPointF(size / 2, -size / 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

bool paintAll() {
    bool ok = true;
    ok &= save(draw([](QPainter& p) {
                   scanner(p);
                   p.setPen(QPen(kAccent, 4));
                   for (int i = 0; i < 8; ++i) {
                       p.save();
                       p.translate(520, 70);
                       p.rotate(i * 45);
                       p.drawLine(QPointF(14, 0), QPointF(36, 0));
                       p.restore();
                   }
               }),
               QStringLiteral("velmarine/brand_spanking_new.png"));
    ok &= save(draw([](QPainter& p) {
                   // The lamp behind the scanner, out of the camera's view.
                   p.setPen(Qt::NoPen);
                   QRadialGradient glow(QPointF(320, 40), 260);
                   glow.setColorAt(0, QColor(255, 240, 200, 170));
                   glow.setColorAt(1, QColor(255, 240, 200, 0));
                   p.setBrush(glow);
                   p.drawEllipse(QPointF(320, 40), 260, 260);
                   scanner(p);
               }),
               QStringLiteral("velmarine/pre_calibration.png"));
    ok &= save(draw([](QPainter& p) {
                   turntable(p);
                   tool(p, QStringLiteral("A"), false);
                   arrowDown(p, QPointF(470, 250), QPointF(470, 360));
               }),
               QStringLiteral("velmarine/calibrate_camera.png"));
    ok &= save(draw([](QPainter& p) {
                   turntable(p);
                   tool(p, QStringLiteral("B"), false);
                   arrowDown(p, QPointF(470, 250), QPointF(470, 360));
               }),
               QStringLiteral("velmarine/calibrate_turntable.png"));
    ok &= save(draw([](QPainter& p) {
                   turntable(p);
                   tool(p, QStringLiteral("C"), true);
                   // The front panel slid out.
                   p.setPen(QPen(kLight, 4));
                   p.setBrush(kDark);
                   p.drawRect(QRectF(120, 430, 400, 30));
                   arrowDown(p, QPointF(560, 380), QPointF(560, 460));
               }),
               QStringLiteral("velmarine/calibrate_lasers.png"));
    ok &= save(draw([](QPainter& p) {
                   turntable(p);
                   tool(p, QStringLiteral("A"), false);
                   p.setPen(QPen(kLaser, 4));
                   p.drawLine(QPointF(40, 40), QPointF(330, 400));
                   p.drawLine(QPointF(600, 40), QPointF(310, 400));
               }),
               QStringLiteral("velmarine/align_lasers.png"));
    ok &= save(draw([](QPainter& p) {
                   scanner(p);
                   tick(p, QPointF(520, 80), 110);
               }),
               QStringLiteral("velmarine/calibration_complete.png"));
    return ok;
}

bool writeResourceList() {
    QString text = QStringLiteral(
        "<!-- Written by app/tools/paint_calibration_images.cpp (target "
        "app-calibration-images). -->\n<RCC>\n  <qresource prefix=\"/\">\n");
    QStringList files = written;
    files << QStringLiteral("velmarine/spinner.gif");
    files.sort();
    for (const QString& file : files) text += QStringLiteral("    <file>%1</file>\n").arg(file);
    text += QStringLiteral("  </qresource>\n</RCC>\n");
    QSaveFile out(QDir(root).filePath(QStringLiteral("velmarine_calibration_images.qrc")));
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(text.toUtf8());
    return out.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    if (!paintAll() || !writeResourceList()) return 1;
    return 0;
}
