// Draws the pictures of the library's resources: one printer picture per
// printer family and per button state (up, over, down), the pictures for a
// service error and for a machine that is not connected (into printers/), and
// the library's window icon in seven sizes (into app_icons/).
//
// Usage: brindlex-ui-paint-images <resources folder>
// The pictures are plain vector drawings, so running the program again gives
// the same files.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

namespace {

// Side of the drawing area. Many coordinates below are literals for 96 units, such as the columns
// at 22 and 74, so changing this value alone would not rescale the drawings.
constexpr int kSize = 96;

// Each state ends up in a file name: _up, _over or _down.
enum class State { Up, Over, Down };

struct Look {
    QColor background;
    QColor frame;
    QColor accent;
    int shift;  // pressed pictures are drawn one pixel lower and to the right
};

Look lookFor(State state) {
    switch (state) {
        case State::Over:
            return {QColor(214, 232, 250), QColor(40, 44, 52), QColor(0, 113, 209), 0};
        case State::Down:
            return {QColor(168, 196, 226), QColor(24, 26, 32), QColor(0, 84, 160), 1};
        // Up shares its branch with default, so the function returns a Look whatever value it
        // gets.
        case State::Up:
        default:
            return {QColor(238, 238, 238), QColor(60, 64, 72), QColor(192, 30, 52), 0};
    }
}

// With a pen one pixel wide, an edge at 1.5 covers the pixel from 1 to 2 exactly and stays sharp;
// the far edge lies at 1.5 + 93 = 94.5.
void drawBackground(QPainter& p, const Look& look) {
    p.setPen(QPen(look.frame.lighter(180), 1));
    p.setBrush(look.background);
    p.drawRoundedRect(QRectF(1.5, 1.5, kSize - 3, kSize - 3), 10, 10);
}

// The size is set in pixels, so the text does not depend on the screen's resolution. If the font
// is not installed, Qt picks another and the pictures differ. Font and pen stay changed
// afterwards.
void drawLabel(QPainter& p, const Look& look, const QString& text, const QRectF& box) {
    QFont font("DejaVu Sans");
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(look.accent);
    p.drawText(box, Qt::AlignCenter, text);
}

// A box-frame printer: frame, gantry with a print head, build plate and a part.
void drawBoxPrinter(QPainter& p, const Look& look, int height, bool dual, bool enclosed,
                    const QString& label) {
    const qreal left = 16, right = kSize - 16, bottom = 80;
    // The base stays at 80 and the height grows upwards: 56 puts the top at 24 and 66 puts it at
    // 14. The strip from 80 to 96 is left for the label.
    const qreal top = bottom - height;
    p.setPen(QPen(look.frame, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(enclosed ? look.frame.lighter(260) : Qt::NoBrush);
    p.drawRect(QRectF(left, top, right - left, bottom - top));
    // gantry and head(s)
    const qreal gantry = top + 12;
    p.setPen(QPen(look.frame, 3));
    p.drawLine(QPointF(left + 2, gantry), QPointF(right - 2, gantry));
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    // Keeps the head centred on x = 48: a single head 12 wide starts at 42, a dual one 24 wide at
    // 36.
    const qreal headX = (left + right) / 2 - (dual ? 12 : 6);
    p.drawRect(QRectF(headX, gantry - 5, dual ? 24 : 12, 12));
    // A triangle hanging from the lower edge of the head at gantry + 7. The path is left open,
    // since filling closes it. For a dual head the copy 12 to the right puts the tips at 42 and
    // 54.
    QPainterPath nozzle;
    nozzle.moveTo(headX + 3, gantry + 7);
    nozzle.lineTo(headX + 9, gantry + 7);
    nozzle.lineTo(headX + 6, gantry + 12);
    p.drawPath(nozzle);
    if (dual) p.drawPath(nozzle.translated(12, 0));
    // plate and printed part
    p.setBrush(look.frame);
    p.drawRect(QRectF(left + 8, bottom - 14, right - left - 16, 4));
    p.setBrush(look.accent.lighter(130));
    // The part is 10 high and starts at bottom - 24, so it ends at bottom - 14, exactly on top of
    // the plate.
    p.drawRect(QRectF((left + right) / 2 - 8, bottom - 24, 16, 10));
    if (!label.isEmpty()) drawLabel(p, look, label, QRectF(0, bottom, kSize, kSize - bottom));
}

// A three-column printer with a round plate.
void drawColumnPrinter(QPainter& p, const Look& look) {
    p.setPen(QPen(look.frame, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 10), QPointF(22, 78));
    p.drawLine(QPointF(74, 10), QPointF(74, 78));
    p.drawLine(QPointF(48, 6), QPointF(48, 60));
    p.setPen(QPen(look.accent, 2));
    p.drawLine(QPointF(22, 30), QPointF(44, 44));
    p.drawLine(QPointF(74, 30), QPointF(52, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    // Drawn after the arms so that it covers their inner ends at x = 44 and 52. The plate follows
    // last and covers the feet of the two outer columns in the same way.
    p.drawEllipse(QRectF(42, 40, 12, 10));
    p.setBrush(look.frame);
    p.drawEllipse(QRectF(20, 70, 56, 12));
    drawLabel(p, look, QStringLiteral("Q"), QRectF(0, 80, kSize, 16));
}

// A plain printer outline for machines whose model is not known.
void drawGenericPrinter(QPainter& p, const Look& look) {
    p.setPen(QPen(look.frame, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(16, 18, 64, 56), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    p.drawRect(QRectF(42, 26, 12, 10));
    p.setBrush(look.frame);
    p.drawRect(QRectF(24, 60, 48, 4));
    drawLabel(p, look, QStringLiteral("?"), QRectF(0, 74, kSize, 22));
}

void drawServiceError(QPainter& p, const Look& look) {
    // The empty label keeps the strip below the printer free for the exclamation mark.
    drawBoxPrinter(p, look, 60, false, false, QString());
    // The cross has to come after the printer to lie on top of it. Its red is fixed and does not
    // come from the look, so it is the same in the three states.
    p.setPen(QPen(QColor(200, 20, 20), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 30), QPointF(66, 66));
    p.drawLine(QPointF(66, 30), QPointF(30, 66));
    drawLabel(p, look, QStringLiteral("!"), QRectF(0, 80, kSize, 16));
}

void drawNotConnected(QPainter& p, const Look& look) {
    // Only the printer uses the faded copy. The cable is drawn with the original look and so
    // stands out; its ends at 44 and 52 leave a gap of 8.
    Look faded = look;
    faded.frame = look.frame.lighter(220);
    faded.accent = look.accent.lighter(160);
    drawBoxPrinter(p, faded, 60, false, false, QString());
    // an unplugged cable: plug and socket with a gap between them
    p.setPen(QPen(look.frame, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 88), QPointF(34, 88));
    p.drawLine(QPointF(62, 88), QPointF(88, 88));
    p.setPen(Qt::NoPen);
    p.setBrush(look.frame);
    p.drawRect(QRectF(34, 83, 10, 10));
    p.drawRect(QRectF(52, 83, 10, 10));
}

bool save(const QImage& image, const QString& path) {
    // mkpath also succeeds when the folder exists, and the image is saved only after it did. The
    // caller gets false and passes it up to main, which stops with exit code 1.
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The window icon: a printer on a round badge, drawn at 96 pixels and scaled.
bool paintIcon(const QString& folder, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / qreal(kSize), size / qreal(kSize));
    const Look look = lookFor(State::Up);
    p.setPen(Qt::NoPen);
    p.setBrush(look.accent);
    p.drawEllipse(QRectF(2, 2, kSize - 4, kSize - 4));
    // The badge is filled with the accent colour, so a head drawn in that colour would vanish. The
    // printer therefore takes white for its frame and the light background colour as its accent.
    Look inverse = look;
    inverse.frame = Qt::white;
    inverse.accent = look.background;
    p.translate(0, 4);
    drawBoxPrinter(p, inverse, 56, false, false, QString());
    // The painter has to be finished before the image is saved.
    p.end();
    // Both %2 markers take the size, giving for example
    // app_icons/hicolor/16x16/apps/brindlex_ui.png.
    return save(
        image,
        QStringLiteral("%1/app_icons/hicolor/%2x%2/apps/brindlex_ui.png").arg(folder).arg(size));
}

bool paint(const QString& folder, const QString& base, State state) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the corners outside the rounded background need this
    // fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Look look = lookFor(state);
    drawBackground(p, look);
    // Moved only after the background is drawn, so a pressed button keeps its outline while the
    // picture on it shifts.
    p.translate(look.shift, look.shift);
    if (base == "corvela") {
        drawBoxPrinter(p, look, 56, false, false, QStringLiteral("C"));
    } else if (base == "corvela_2") {
        drawBoxPrinter(p, look, 66, false, false, QStringLiteral("C2"));
    } else if (base == "corvela_2x") {
        drawBoxPrinter(p, look, 66, true, true, QStringLiteral("C2X"));
    } else if (base == "quor") {
        drawColumnPrinter(p, look);
    } else if (base == "generic") {
        drawGenericPrinter(p, look);
    } else if (base == "service_error") {
        drawServiceError(p, look);
    } else {
        // Any other name ends here, so a misspelled entry in main's list would give this picture
        // under the wrong file name instead of an error.
        drawNotConnected(p, look);
    }
    p.end();
    const char* suffix = state == State::Up     ? "_up.png"
                         : state == State::Over ? "_over.png"
                                                : "_down.png";
    return save(image, QDir(folder).filePath("printers/printer_" + base + suffix));
}

}  // namespace

int main(int argc, char** argv) {
    // Needed before text can be drawn. It also removes the options Qt itself knows from argc, so
    // the check below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const char* bases[] = {"corvela", "corvela_2",     "corvela_2x",   "quor",
                           "generic", "service_error", "not_connected"};
    // 7 names in 3 states give 21 pictures, and 7 icons follow. The first failure ends the run and
    // leaves the files already written in place.
    for (const char* base : bases) {
        for (State state : {State::Up, State::Over, State::Down}) {
            if (!paint(folder, QString::fromLatin1(base), state)) return 1;
        }
    }
    for (int size : {16, 24, 32, 64, 128, 256, 512}) {
        if (!paintIcon(folder, size)) return 1;
    }
    return 0;
}
