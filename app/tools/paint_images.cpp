// Draws the pictures of the editor's on-canvas controls into the resources
// folder of the application tree, and the resource list editor_images.qrc
// naming them:
//   ui/close_*                 the panels' close button (up, over, down)
//   ui/filebuttons/            background of the file and home buttons (up,
//                              over, down) and the add, make, save and help
//                              symbols laid over it
//   ui/transformbuttons/       background of the tool buttons (all six
//                              states), the look, move, turn, scale and info
//                              symbols, the pictures of the three camera
//                              views, and the move, turn and scale symbols
//                              in each axis' colour for the tool panels
//   ui/camcontrols/            the home symbol and the zoom buttons
//   scene_nodes/               the selection marks of the scene hierarchy
//   cheat_sheet.png            the help card
//   skyboxes/default, subtle/  the six sides of the two built-in sky boxes
//   gallerion_logo.png, twitter_logo.png, facebook_logo.png, velmarine/
//                              the scanner program's sharing pictures
//
// Usage: app-paint-images <resources folder>
// Everything is drawn from code (the sky boxes from a colour per direction
// on the cube whose faces the editor draws, so the sides meet without a
// seam), so running the program again gives the same pictures.

#include "view/editorwindow/skybox_faces.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kAccent(0, 132, 214);
const QColor kDarkText(30, 32, 36);

// Every picture written, relative to the resources folder, for the .qrc.
QStringList written;
// Set by main before anything is painted; save and writeQrc resolve their relative paths against
// it.
QString root;

// Writes one picture, creating its folder when needed. The path is recorded after the file is
// written, so the resource list names no picture that failed. For PNG, Qt takes the quality as a
// measure of compression, low numbers giving smaller files; no pixels are lost.
bool save(const QImage& image, const QString& relativePath) {
    const QString path = QDir(root).filePath(relativePath);
    if (!QDir().mkpath(QFileInfo(path).path()) || !image.save(path, "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    written << relativePath;
    return true;
}

using Drawing = std::function<void(QPainter&)>;

// A new QImage holds undefined pixels, so it is cleared to transparent first; whatever the drawing
// leaves out stays see-through. The painter is ended before the image is returned, so that it no
// longer holds on to it.
QImage draw(int width, int height, const Drawing& drawing) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawing(p);
    p.end();
    return image;
}

// Sizes are in pixels, not points, so text does not grow with the screen's resolution. Qt
// substitutes another font where DejaVu Sans is not installed, and the text in the pictures then
// comes out differently.
QFont font(int pixelSize, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// ---------------------------------------------------------------------------
// Button backgrounds

enum class State { Up, Over, Down, ActiveUp, ActiveOver, ActiveDown };

// The look of a button in one state: the ending completes the file name, as in "ui/close" +
// "_up.png".
struct StateLook {
    State state;
    const char* ending;
    QColor fill;
    QColor rim;
    int shift;  // pressed pictures sit one pixel lower and to the right
};

// The order counts. The painting loops take the first three or all six entries, and the help card
// picks entries 0 and 3 by index for its plain and its active tiles.
const StateLook kStates[] = {
    {State::Up, "_up.png", QColor(58, 62, 70), QColor(120, 126, 138), 0},
    {State::Over, "_over.png", QColor(78, 84, 96), QColor(170, 178, 192), 0},
    {State::Down, "_down.png", QColor(34, 36, 42), QColor(96, 100, 110), 1},
    {State::ActiveUp, "_active_up.png", QColor(0, 104, 170), QColor(90, 170, 230), 0},
    {State::ActiveOver, "_active_over.png", QColor(0, 124, 200), QColor(140, 200, 245), 0},
    {State::ActiveDown, "_active_down.png", QColor(0, 80, 136), QColor(70, 140, 200), 1},
};

// The box is 4 pixels smaller than the picture, which leaves room for the rim and the pressed
// shift. At size 48 it runs from 1.5 to 45.5, or from 2.5 to 46.5 when pressed; half the rim's
// width adds 0.75, so the edge ends at 47.25.
void drawButtonBackground(QPainter& p, int size, const StateLook& look) {
    const QRectF box(1.5 + look.shift, 1.5 + look.shift, size - 4, size - 4);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, look.fill.lighter(125));
    shade.setColorAt(1, look.fill);
    p.setPen(QPen(look.rim, 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(box, size / 6.0, size / 6.0);
}

// Paints the first stateCount entries of kStates, at most six, and stops at the first file that
// cannot be written.
bool paintBackgrounds(const QString& base, int size, int stateCount) {
    for (int i = 0; i < stateCount; ++i) {
        const StateLook& look = kStates[i];
        if (!save(draw(size, size, [&](QPainter& p) { drawButtonBackground(p, size, look); }),
                  base + look.ending)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Symbols, drawn in a 40 x 40 box; the painter is scaled for other sizes.

QPen symbolPen(const QColor& color, qreal width = 3.5) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled arrow head in the pen's colour, its tip at the point, pointing
// along the angle (degrees, y down).
void arrowHead(QPainter& p, QPointF tip, qreal angleDegrees, qreal size) {
    // The colour comes from the painter's pen, so a caller sets its pen before asking for a head.
    const QColor color = p.pen().color();
    const qreal a = qDegreesToRadians(angleDegrees);
    // The head is as long as the size and 1.2 times as wide. With the tip at (36, 20), angle 0 and
    // size 7, back is (-7, 0) and side is (0, 4.2), which puts the other corners at (29, 24.2) and
    // (29, 15.8).
    const QPointF back(-std::cos(a) * size, -std::sin(a) * size);
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + back + side);
    head.lineTo(tip + back - side);
    head.closeSubpath();
    // Without save and restore the caller's pen would be lost. symbolMove draws four heads in a
    // row, and those after the first would read the black of the "no pen" pen instead of the
    // symbol's colour.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
    p.restore();
}

void symbolHome(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath roof;
    roof.moveTo(6, 20);
    roof.lineTo(20, 7);
    roof.lineTo(34, 20);
    p.drawPath(roof);
    p.drawPolyline(QPolygonF({QPointF(10, 17), QPointF(10, 33), QPointF(30, 33), QPointF(30, 17)}));
    p.setBrush(c);
    p.drawRect(QRectF(17, 24, 6, 9));
}

void symbolLook(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath eye;
    // A quadratic curve comes halfway to its control point, so with controls at y 4 and 36 the
    // lids reach y 12 and 28, and the eye is 16 high.
    eye.moveTo(4, 20);
    eye.quadTo(20, 4, 36, 20);
    eye.quadTo(20, 36, 4, 20);
    p.drawPath(eye);
    p.setBrush(c);
    p.drawEllipse(QPointF(20, 20), 5, 5);
}

void symbolMove(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    // The shafts end at 8 and 32, underneath the heads, whose tips lie at 4 and 36 and whose bases
    // lie at 11 and 29. Shafts drawn out to the tips would blunt them with their round caps.
    p.drawLine(QPointF(20, 8), QPointF(20, 32));
    p.drawLine(QPointF(8, 20), QPointF(32, 20));
    p.setBrush(c);
    arrowHead(p, QPointF(20, 4), -90, 7);
    arrowHead(p, QPointF(20, 36), 90, 7);
    arrowHead(p, QPointF(4, 20), 180, 7);
    arrowHead(p, QPointF(36, 20), 0, 7);
}

void symbolTurn(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 120 and sweeping 280 ends at 400, which is 40 degrees, and leaves a gap of 80
    // for the head.
    p.drawArc(QRectF(8, 8, 24, 24), 120 * 16, 280 * 16);
    // the arc ends at 40 degrees; the head sits on its end, pointing along
    // the turn (up and to the left there)
    const qreal a = qDegreesToRadians(40.0);
    // The arc has radius 12 around (20, 20), so it ends near (29.2, 12.3); y is subtracted because
    // it grows downwards. The tip lies 5 further along the turn, near (26, 8.5), and the head's 9
    // units of length reach back over the arc's end.
    const QPointF end(20 + 12 * std::cos(a), 20 - 12 * std::sin(a));
    const QPointF along(-std::sin(a), -std::cos(a));
    arrowHead(p, end + along * 5, -130, 9);
}

void symbolScale(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(Qt::NoBrush);
    // The solid square and the dotted one share their lower left corner at (6, 34), so the arrow
    // shows the small square growing into the large one, 16 to 28 units wide.
    p.drawRect(QRectF(6, 18, 16, 16));
    p.drawLine(QPointF(16, 24), QPointF(31, 9));
    p.setBrush(c);
    arrowHead(p, QPointF(35, 5), -45, 9);
    p.setPen(QPen(c, 2, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 28, 28));
}

void symbolInfo(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(20, 20), 15, 15);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(20, 12.5), 2.6, 2.6);
    p.drawRoundedRect(QRectF(17.5, 17, 5, 13), 1.5, 1.5);
}

void symbolAdd(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 5));
    p.drawLine(QPointF(20, 7), QPointF(20, 33));
    p.drawLine(QPointF(7, 20), QPointF(33, 20));
}

void symbolMake(QPainter& p, const QColor& c) {
    // a print head over a part on the plate
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(11, 4, 18, 10), 2, 2);
    QPainterPath nozzle;
    nozzle.moveTo(15, 14);
    nozzle.lineTo(25, 14);
    nozzle.lineTo(20, 21);
    nozzle.closeSubpath();
    p.drawPath(nozzle);
    p.drawRect(QRectF(13, 25, 14, 5));
    p.drawRect(QRectF(4, 32, 32, 4));
}

void symbolSave(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3.5));
    p.drawLine(QPointF(20, 5), QPointF(20, 23));
    p.setBrush(c);
    arrowHead(p, QPointF(20, 28), 90, 9);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(6, 24), QPointF(6, 34), QPointF(34, 34), QPointF(34, 24)}));
}

void symbolZoom(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(17, 17), 11, 11);
    // The handle starts on the rim of the lens: 17 + 11 * 0.707 is about 24.8 along both axes.
    p.drawLine(QPointF(25, 25), QPointF(35, 35));
    p.setPen(symbolPen(c, 2.5));
    p.drawLine(QPointF(12, 17), QPointF(22, 17));
    p.drawLine(QPointF(17, 12), QPointF(17, 22));
}

void symbolHelp(QPainter& p, const QColor& c) {
    p.setPen(c);
    p.setFont(font(32, true));
    p.drawText(QRectF(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("?"));
}

// One symbol scaled into a box of the given size.
void drawSymbol(QPainter& p, void (*symbol)(QPainter&, const QColor&), const QRectF& box,
                const QColor& color) {
    // Moving before scaling keeps the box's corner in the picture's own pixels. The scale applies
    // to the pen as well: in a box of 32 the factor is 0.8, and a stroke of 3 becomes 2.4 pixels
    // wide. A box that is not square would stretch the symbol.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 40.0, box.height() / 40.0);
    symbol(p, color);
    p.restore();
}

// White on a transparent ground, so that the button's background shows around the symbol.
bool paintSymbol(const QString& path, int size, void (*symbol)(QPainter&, const QColor&)) {
    return save(draw(size, size,
                     [&](QPainter& p) { drawSymbol(p, symbol, QRectF(0, 0, size, size), kWhite); }),
                path);
}

// The move, turn and scale symbols beside each axis' field of the tool
// panels, in the colour of the axis' name: <kind>_x.png, _y.png and _z.png.
bool paintAxisSymbols() {
    struct Kind {
        const char* name;
        void (*symbol)(QPainter&, const QColor&);
    };
    const Kind kinds[] = {{"move", symbolMove}, {"turn", symbolTurn}, {"scale", symbolScale}};
    struct Axis {
        const char* name;
        QColor color;
    };
    const Axis axes[] = {
        {"x", QColor(200, 0, 0)}, {"y", QColor(0, 128, 0)}, {"z", QColor(0, 95, 255)}};
    // Half the symbols' own box, so their strokes of 3 become 1.5 pixels wide.
    const int size = 20;
    // Three symbols in three colours make nine files, from move_x.png to scale_z.png. The names
    // become part of the file names, so changing one renames its pictures.
    for (const Kind& kind : kinds) {
        for (const Axis& axis : axes) {
            const QImage image = draw(size, size, [&](QPainter& p) {
                drawSymbol(p, kind.symbol, QRectF(0, 0, size, size), axis.color);
            });
            if (!save(image, QStringLiteral("ui/transformbuttons/%1_%2.png")
                                 .arg(QLatin1String(kind.name), QLatin1String(axis.name)))) {
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Round buttons: close and zoom.

void drawRoundButton(QPainter& p, int size, const StateLook& look, bool plus, bool minus,
                     bool cross) {
    // The radius leaves 1.5 pixels around the circle for the rim. At size 28 it is 12.5, each arm
    // of the sign is 6.25 long and the stroke is about 3.1 wide.
    const qreal r = size / 2.0 - 1.5;
    const QPointF centre(size / 2.0 + look.shift, size / 2.0 + look.shift);
    p.setPen(QPen(look.rim, 1.5));
    p.setBrush(look.fill);
    p.drawEllipse(centre, r, r);
    p.setPen(symbolPen(kWhite, size / 9.0));
    const qreal arm = r * 0.5;
    // A plus is a minus with an upright added, so both signs share this line.
    if (plus || minus) {
        p.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
    }
    if (plus) {
        p.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }
    if (cross) {
        // A diagonal reaching a full arm along both axes would be 1.41 times as long as a plus's
        // arm; the factor 0.8 brings that down to about 1.13, so the cross does not look larger
        // than the other signs.
        const qreal d = arm * 0.8;
        p.drawLine(centre - QPointF(d, d), centre + QPointF(d, d));
        p.drawLine(centre - QPointF(d, -d), centre + QPointF(d, -d));
    }
}

bool paintRoundButtons(const QString& base, int size, bool plus, bool minus, bool cross) {
    // The first three states are up, over and down; the round buttons get no active pictures.
    for (int i = 0; i < 3; ++i) {
        const StateLook& look = kStates[i];
        if (!save(draw(size, size,
                       [&](QPainter& p) { drawRoundButton(p, size, look, plus, minus, cross); }),
                  base + look.ending)) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The three camera views: a cube in cabinet projection with the face seen
// filled.

enum class ViewFace { Top, Side, Front };

bool paintViewPicture(const QString& path, ViewFace seen) {
    return save(
        draw(32, 32,
             [&](QPainter& p) {
                 // The front is a square from (5, 11) to (22, 28). The back edges are the front's
                 // moved by this offset, up and to the right, so the cube's far corner lies at
                 // (29, 4), inside the 32 pixel picture.
                 const QPointF depth(7, -7);
                 const QRectF front(5, 11, 17, 17);
                 const QPolygonF frontFace(front);
                 const QPolygonF topFace({front.topLeft(), front.topLeft() + depth,
                                          front.topRight() + depth, front.topRight()});
                 const QPolygonF sideFace({front.topRight(), front.topRight() + depth,
                                           front.bottomRight() + depth, front.bottomRight()});
                 const QColor seenColor = kAccent.lighter(130);
                 p.setPen(QPen(kWhite, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                 // A face that is not the one seen gets a fully transparent fill and still has its
                 // outline, so the whole cube stays recognizable in each of the three pictures.
                 p.setBrush(seen == ViewFace::Front ? seenColor : QColor(0, 0, 0, 0));
                 p.drawPolygon(frontFace);
                 p.setBrush(seen == ViewFace::Top ? seenColor : QColor(0, 0, 0, 0));
                 p.drawPolygon(topFace);
                 p.setBrush(seen == ViewFace::Side ? seenColor : QColor(0, 0, 0, 0));
                 p.drawPolygon(sideFace);
             }),
        path);
}

// ---------------------------------------------------------------------------
// Selection marks of the scene hierarchy.

bool paintSelectionMarks() {
    // The second mark is painted when the first could be saved; a failure of either is reported to
    // the caller.
    return save(draw(16, 16,
                     [](QPainter& p) {
                         p.setPen(QPen(kAccent.darker(130), 1));
                         p.setBrush(kAccent);
                         p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                         p.setPen(symbolPen(kWhite, 2));
                         p.drawPolyline(
                             QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5.5)}));
                     }),
                "scene_nodes/scene_node_selected.png") &&
           save(draw(16, 16,
                     [](QPainter& p) {
                         p.setPen(QPen(QColor(140, 140, 140), 1.5));
                         p.setBrush(Qt::NoBrush);
                         p.drawEllipse(QRectF(2, 2, 12, 12));
                     }),
                "scene_nodes/scene_node_unselected.png");
}

// ---------------------------------------------------------------------------
// The help card.

using Symbol = void (*)(QPainter&, const QColor&);

// Lays square tiles in a row, each as wide as the box is high, with gaps of 4. The box's width is
// not looked at, so the caller has to see that the row fits: six tiles of 30 take 6 * 30 + 5 * 4 =
// 200 pixels, just the room inside a workflow card.
void drawIconTile(QPainter& p, const QRectF& box, const QList<Symbol>& symbols,
                  const StateLook& look) {
    qreal x = box.x();
    for (Symbol symbol : symbols) {
        const QRectF tile(x, box.y(), box.height(), box.height());
        p.setPen(QPen(look.rim, 1));
        // Half a pixel inwards puts the rim's one pixel line on pixel centres, where it stays
        // sharp.
        p.setBrush(look.fill);
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        drawSymbol(p, symbol, tile.adjusted(5, 5, -5, -5), kWhite);
        x += box.height() + 4;
    }
}

// A line of the tool table on the help card. line2 is null where one line of text is enough. The
// texts are read as Latin-1.
struct ToolRow {
    Symbol symbol;
    bool zoomPair;  // the zoom buttons stand beside the symbol
    const char* name;
    const char* line1;
    const char* line2;
};

// Lays the help card out in fixed pixels. The width and height here must agree with the picture
// size main passes to draw, or the card would be cut off or leave an empty margin.
void drawCheatSheet(QPainter& p) {
    constexpr int kWidth = 714, kHeight = 567;
    // card and title bar
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(244, 245, 247));
    p.drawRoundedRect(QRectF(0.5, 0.5, kWidth - 1, kHeight - 1), 8, 8);
    p.setBrush(QColor(36, 38, 44));
    // rounded at the top only
    QPainterPath bar;
    // The rounded box spans the whole bar and the plain box its lower half, from 24 to 48.5, which
    // squares off the bottom corners. The default odd-even rule would leave a hole where the two
    // overlap; with winding fill they count as one shape, and simplified() then joins their
    // outlines.
    bar.setFillRule(Qt::WindingFill);
    bar.addRoundedRect(QRectF(0.5, 0.5, kWidth - 1, 48), 8, 8);
    bar.addRect(QRectF(0.5, 24, kWidth - 1, 24.5));
    p.drawPath(bar.simplified());
    p.setPen(kWhite);
    p.setFont(font(28, true));
    p.drawText(QRectF(24, 0, 400, 49), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Help!"));

    // Entries 0 and 3 of kStates, the plain and the active look at rest. The Look row gets the
    // active one, as if that tool were chosen.
    const StateLook& tileLook = kStates[0];
    const StateLook& activeLook = kStates[3];

    // Tools
    p.setPen(kDarkText);
    p.setFont(font(17, true));
    p.drawText(QPointF(24, 76), QStringLiteral("Tools"));
    const ToolRow rows[] = {
        {symbolHome, true, "Home, Zoom", "Reset the camera to the home view;", "zoom in and out."},
        {symbolLook, false, "Look", "Look around the object with the camera.",
         "Shift + click to pan."},
        {symbolMove, false, "Move", "Move the object on the xy-plane.",
         "Shift + click to move along the z axis."},
        {symbolTurn, false, "Turn", "Turn and rotate the object.", nullptr},
        {symbolScale, false, "Scale", "Scale the size of the object.", nullptr},
        {symbolInfo, false, "Object information", "Select an extruder for dual extrusion",
         "(only on the Corvela 2X and the Corvela Dual)."},
        {symbolAdd, false, "Add", "Add and arrange several files.",
         "Shift + click selects several objects."},
        {symbolMake, false, "Make", "Make it directly on the printer",
         "or export it to an SD card."},
        {symbolSave, false, "Save", "Save the changes when done.", nullptr},
    };
    // The nine rows of 46 take y from 88 to 502. The mouse part below then has its last line of
    // text at 550 and its outline down to 552, on a card 567 high, so a tenth row would need a
    // taller card or tighter rows.
    qreal y = 88;
    for (const ToolRow& row : rows) {
        drawIconTile(p, QRectF(24, y, 34, 34), {row.symbol},
                     row.symbol == symbolLook ? activeLook : tileLook);
        if (row.zoomPair) {
            // the zoom pair: two small round buttons beside the home button
            p.save();
            for (int i = 0; i < 2; ++i) {
                // Centred at x 70 with radius 7.5, the pair fits between the tile's end at 58 and
                // the text at 92. The upper button, i = 0, gets the upright and is the plus; the
                // lower is the minus.
                const QPointF c(70, y + 8 + i * 18);
                p.setPen(QPen(tileLook.rim, 1));
                p.setBrush(tileLook.fill);
                p.drawEllipse(c, 7.5, 7.5);
                p.setPen(symbolPen(kWhite, 1.6));
                p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
                if (i == 0) p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
            }
            p.restore();
        }
        const qreal textX = 92;
        p.setPen(kDarkText);
        p.setFont(font(14, true));
        p.drawText(QPointF(textX, y + 14), QString::fromLatin1(row.name));
        p.setFont(font(13));
        p.setPen(QColor(70, 74, 82));
        const QString line =
            QString::fromLatin1(row.line1) +
            (row.line2 ? QStringLiteral(" ") + QString::fromLatin1(row.line2) : QString());
        // Measured with the font just set, since the width depends on it.
        QFontMetricsF metrics(p.font());
        // The two parts are joined into one line when that takes at most 330 pixels. The text then
        // ends by 92 + 330 = 422, clear of the workflow panel that starts at 458. A row without a
        // second part is drawn on one line, however long it is.
        if (row.line2 && metrics.horizontalAdvance(line) > 330) {
            p.drawText(QPointF(textX, y + 30), QString::fromLatin1(row.line1));
            p.drawText(QPointF(textX, y + 45), QString::fromLatin1(row.line2));
        } else {
            p.drawText(QPointF(textX, y + 30), line);
        }
        y += 46;
    }

    // Mouse
    y += 6;
    p.setPen(kDarkText);
    p.setFont(font(17, true));
    p.drawText(QPointF(24, y + 8), QStringLiteral("Mouse"));
    p.setFont(font(13));
    const char* mouse[] = {"Right click: look around", "Middle click: pan",
                           "Scroll wheel: zoom in and out"};
    for (int i = 0; i < 3; ++i) {
        p.drawText(QPointF(92, y + 8 + i * 17), QString::fromLatin1(mouse[i]));
    }
    // a mouse outline
    p.setPen(QPen(kDarkText, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(34, y + 16, 20, 28), 9, 9);
    p.drawLine(QPointF(44, y + 16), QPointF(44, y + 27));

    // Workflow, on the right
    const qreal left = 470, width = 220;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 229, 234));
    // The panel reaches from x 458 to 702, 12 pixels short of the picture's right edge, and from y
    // 60 to 551.
    p.drawRoundedRect(QRectF(left - 12, 60, width + 24, kHeight - 76), 8, 8);
    p.setPen(kDarkText);
    p.setFont(font(17, true));
    p.drawText(QPointF(left, 86), QStringLiteral("Workflow"));
    struct Step {
        const char* name;
        QList<Symbol> symbols;
    };
    const Step steps[] = {
        {"Set it up", {symbolAdd}},
        {"View and Modify",
         {symbolLook, symbolHome, symbolZoom, symbolMove, symbolTurn, symbolScale}},
        {"Make it", {symbolMake}},
        {"Save it", {symbolSave}},
    };
    // Four cards of 74 with three gaps of 34 between them lead from 102 to 500, inside the panel
    // that ends at 551.
    qreal stepY = 102;
    for (int i = 0; i < 4; ++i) {
        const Step& step = steps[i];
        const QRectF box(left, stepY, width, 74);
        p.setPen(QPen(QColor(160, 166, 176), 1));
        p.setBrush(kWhite);
        p.drawRoundedRect(box, 6, 6);
        p.setPen(kDarkText);
        p.setFont(font(15, true));
        p.drawText(QRectF(left + 10, stepY + 6, width - 20, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(step.name));
        drawIconTile(p, QRectF(left + 10, stepY + 34, 30, 30), step.symbols, tileLook);
        stepY += 74;
        // The arrow fills the gap to the next card, its tip 28 pixels down and 6 short of that
        // card; the last card has no follower and gets no arrow.
        if (i < 3) {
            p.setPen(symbolPen(kAccent, 3));
            p.drawLine(QPointF(left + width / 2, stepY + 4), QPointF(left + width / 2, stepY + 20));
            p.setBrush(kAccent);
            arrowHead(p, QPointF(left + width / 2, stepY + 28), 90, 9);
            stepY += 34;
        }
    }
}

// ---------------------------------------------------------------------------
// Sky boxes: a colour per direction, sampled on each face of the cube the
// editor draws.

float smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a lattice of hashed corners: smooth, and the same at the
// same direction on every face.
float latticeValue(int x, int y, int z) {
    // The coordinates are made unsigned before they are multiplied: corners lie on both sides of
    // zero and the products overflow, which wraps around for unsigned numbers but is undefined for
    // signed ones.
    unsigned h = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                 static_cast<unsigned>(z) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits, 0 to 65535, become a value from 0 to 1.
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Blends the values at the eight corners of the lattice cell around the point, first along x, then
// y, then z. A blend never leaves the range of its corners, so the result stays between 0 and 1.
float noise(const QVector3D& p) {
    // floor, not a plain cast, because directions have negative parts: -0.3 belongs to cell -1
    // with a fraction of 0.7, while a cast would give cell 0 and a fraction below zero.
    const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y())),
              z = static_cast<int>(std::floor(p.z()));
    // smooth flattens the blend at both ends, so the slope does not jump where one cell meets the
    // next; 0.25 becomes about 0.16 and 0.5 stays 0.5.
    const float fx = smooth(p.x() - x), fy = smooth(p.y() - y), fz = smooth(p.z() - z);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // The digits tell the corner's step in y and then in z: x10 lies at y + 1 and z.
    const float x00 = lerp(latticeValue(x, y, z), latticeValue(x + 1, y, z), fx);
    const float x10 = lerp(latticeValue(x, y + 1, z), latticeValue(x + 1, y + 1, z), fx);
    const float x01 = lerp(latticeValue(x, y, z + 1), latticeValue(x + 1, y, z + 1), fx);
    const float x11 = lerp(latticeValue(x, y + 1, z + 1), latticeValue(x + 1, y + 1, z + 1), fx);
    return lerp(lerp(x00, x10, fy), lerp(x01, x11, fy), fz);
}

// A weight outside 0 to 1 gives the nearer end colour. Alpha is not blended, so the result is
// opaque.
QColor mix(const QColor& a, const QColor& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

struct Sky {
    const char* name;
    QColor zenith, horizon, ground, nadir;
    float clouds;  // strength of the clouds above the horizon
};

// Takes a direction of length 1 with z upwards, so up runs from -1 straight down to 1 straight up.
// The two halves are coloured apart and meet in an edge at the horizon, which itself counts as
// sky.
QColor skyColor(const Sky& sky, const QVector3D& direction) {
    const float up = direction.z();
    if (up < 0) {
        // The sign is turned because a negative number has no real power of 0.6.
        return mix(sky.ground, sky.nadir, std::pow(-up, 0.6f));
    }
    // The square root lets the colour change fastest near the horizon: at up = 0.25 it is already
    // halfway to the zenith's.
    QColor colour = mix(sky.horizon, sky.zenith, std::pow(up, 0.5f));
    if (sky.clouds > 0) {
        const QVector3D p = direction * 3.0f;
        // Broad shapes with two finer layers on top. The weights add up to 1, so n stays between 0
        // and 1 and the thresholds below keep their meaning; new weights should add up to 1 as
        // well.
        const float n = 0.6f * noise(p) + 0.3f * noise(p * 2.1f) + 0.1f * noise(p * 4.3f);
        // Noise up to 0.5 is clear sky, and from about 0.83 on the cloud is full. The last factor
        // lets clouds fade out towards the horizon, with full strength from up = 1/6. For n = 0.7
        // and up = 0.1 the cover is 0.6 * 0.6 = 0.36; with clouds at 0.8 the sky turns about 29
        // percent white.
        const float cover = std::clamp((n - 0.5f) * 3.0f, 0.0f, 1.0f) * std::min(1.0f, up * 6);
        colour = mix(colour, QColor(250, 251, 253), cover * sky.clouds);
    }
    return colour;
}

// Indexed by a face's side number, so the order must follow the numbering in skybox_faces.h, and
// that number must lie within 0 to 5. Swapped names would put a picture on the wrong side of the
// cube.
const char* const kSideFiles[6] = {"front.png", "left.png", "back.png",
                                   "right.png", "top.png",  "bottom.png"};

// Paints the six sides of one sky. The faces come from the same table the editor draws from, so
// their corners and texture coordinates agree with it.
bool paintSkybox(const Sky& sky, int size) {
    for (const skybox::Face& face : skybox::kFaces) {
        // the corner at each of the four texture coordinates (s, t)
        QVector3D at[2][2];
        for (const skybox::Vertex& v : face.vertices) {
            // The texture coordinates serve as indices, so they must be 0 or 1, and a face's
            // vertices must cover all four pairs; a pair left out would keep its corner at the
            // cube's centre.
            at[int(v.texCoord.s)][int(v.texCoord.t)] =
                QVector3D(skybox::cornerSign(v.corner, 0), skybox::cornerSign(v.corner, 1),
                          skybox::cornerSign(v.corner, 2));
        }
        // Without alpha, since the sky covers everything behind it.
        QImage image(size, size, QImage::Format_RGB32);
        for (int row = 0; row < size; ++row) {
            // The half samples the middle of a pixel: with 256 rows, t runs from about 0.998 in
            // the first to 0.002 in the last.
            const float t = 1.0f - (row + 0.5f) / size;  // the top row is t = 1
            for (int column = 0; column < size; ++column) {
                const float s = (column + 0.5f) / size;
                // Blends the four corners by s and t into a point on the face; at s = t = 0.5 it
                // is their average, the middle of the face.
                const QVector3D point = (at[0][0] * (1 - s) + at[1][0] * s) * (1 - t) +
                                        (at[0][1] * (1 - s) + at[1][1] * s) * t;
                // The colour depends on the direction alone, so the point is brought to length 1.
                // Unscaled points would be longer towards the cube's edges, and height and clouds
                // would come out distorted there.
                image.setPixelColor(column, row, skyColor(sky, point.normalized()));
            }
        }
        if (!save(image, QStringLiteral("skyboxes/%1/%2")
                             .arg(QString::fromLatin1(sky.name),
                                  QString::fromLatin1(kSideFiles[face.side])))) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// The scanner program's sharing pictures: the sharing service's name plate,
// the two social buttons, the photo slot's camera, the guidelines of the
// welcome dialog and the symbols of the scan-finished step's buttons.

const QColor kScanRed(215, 25, 31);

void symbolShare(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(c);
    const QPointF a(29, 9), b(11, 20), e(29, 31);
    // Lines first, so the filled dots cover their ends.
    p.drawLine(a, b);
    p.drawLine(b, e);
    for (const QPointF& point : {a, b, e}) p.drawEllipse(point, 4.5, 4.5);
}

void symbolPrint(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(Qt::NoBrush);
    // A nozzle over a growing part on a plate.
    p.drawPolygon(QPolygonF({QPointF(15, 5), QPointF(25, 5), QPointF(22, 13), QPointF(18, 13)}));
    p.drawLine(QPointF(20, 13), QPointF(20, 17));
    p.setBrush(c);
    p.drawRect(QRectF(12, 21, 16, 9));
    p.drawLine(QPointF(5, 34), QPointF(35, 34));
}

void symbolRescan(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3.5));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 60 degrees, near (26, 9.6), and sweeps 300 to end at three o'clock. Unlike
    // in symbolTurn the head sits at the arc's start, so the arrow reads as a clockwise turn.
    p.drawArc(QRectF(8, 8, 24, 24), 60 * 16, 300 * 16);
    arrowHead(p, QPointF(28, 7), -20, 8);
}

void symbolCamera(QPainter& p, const QColor& c) {
    p.setPen(symbolPen(c, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(5, 12, 30, 21), 3, 3);
    p.drawRect(QRectF(14, 8, 12, 4));
    p.drawEllipse(QPointF(20, 22.5), 6, 6);
}

// A rounded tile in a colour with a white letter, for a button of a social
// site.
QImage letterTile(const QColor& color, const QString& letter) {
    return draw(24, 24, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
        p.setPen(kWhite);
        p.setFont(font(16, true));
        p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, letter);
    });
}

void drawGuidelines(QPainter& p) {
    // An opaque ground, unlike the transparent one of the symbols: the highlight of the shiny ball
    // below is drawn in the same white.
    p.fillRect(QRectF(0, 0, 480, 200), kWhite);
    struct Tip {
        const char* text;
        bool good;
        std::function<void(QPainter&)> shape;
    };
    const Tip tips[] = {
        {"Matte and light", true, [](QPainter& q) { q.drawEllipse(QPointF(60, 70), 34, 34); }},
        {"Fits the turntable", true, [](QPainter& q) { q.drawRect(QRectF(30, 44, 60, 56)); }},
        {"Not shiny or clear", false,
         [](QPainter& q) {
             q.drawEllipse(QPointF(60, 70), 34, 34);
             q.setPen(QPen(kWhite, 4));
             q.drawArc(QRectF(38, 48, 30, 30), 90 * 16, 80 * 16);
         }},
        {"Not thin or furry", false,
         [](QPainter& q) {
             for (int i = 0; i < 7; ++i)
                 q.drawLine(QPointF(36 + i * 8, 104), QPointF(40 + i * 6, 38));
         }},
    };
    // Each tip is drawn in a column of its own, 120 wide, and four of them fill the 480 pixels.
    // The shapes use coordinates within their column.
    for (int i = 0; i < 4; ++i) {
        // The restore at the loop's end takes the shift back. Otherwise the shifts would add up,
        // and the third tip would land at 120 + 240 = 360 instead of 240.
        p.save();
        p.translate(i * 120, 0);
        p.setPen(QPen(kDarkText, 3));
        p.setBrush(QColor(150, 150, 154));
        // The shape uses the pen and brush set just before. It may leave another pen behind, as
        // the shiny ball does, because the mark that follows sets its own.
        tips[i].shape(p);
        p.setPen(
            QPen(tips[i].good ? QColor(40, 150, 60) : kScanRed, 4, Qt::SolidLine, Qt::RoundCap));
        if (tips[i].good) {
            p.drawPolyline(QPolygonF({QPointF(88, 30), QPointF(96, 38), QPointF(110, 20)}));
        } else {
            p.drawLine(QPointF(90, 20), QPointF(108, 38));
            p.drawLine(QPointF(108, 20), QPointF(90, 38));
        }
        p.setPen(kDarkText);
        p.setFont(font(13));
        p.drawText(QRectF(0, 130, 120, 50), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   QString::fromLatin1(tips[i].text));
        p.restore();
    }
}

// The files end up in the same resource list as the editor's pictures, as save records them too.
// Returns false at the first file that cannot be written.
bool paintSharingPictures() {
    struct SymbolFile {
        const char* path;
        int size;
        Symbol symbol;
    };
    const SymbolFile symbols[] = {
        {"velmarine/share.png", 32, symbolShare},
        {"velmarine/loomstead.png", 32, symbolPrint},
        {"velmarine/save.png", 32, symbolSave},
        {"velmarine/rescan.png", 32, symbolRescan},
    };
    for (const SymbolFile& s : symbols) {
        if (!paintSymbol(QString::fromLatin1(s.path), s.size, s.symbol)) return false;
    }
    const QImage logo = draw(180, 40, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kScanRed);
        p.drawEllipse(QRectF(2, 4, 32, 32));
        p.setBrush(kWhite);
        p.drawRect(QRectF(12, 14, 12, 12));
        p.setPen(kDarkText);
        p.setFont(font(22, true));
        p.drawText(QRectF(42, 0, 138, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Gallerion"));
    });
    const QImage camera = draw(64, 64, [](QPainter& p) {
        // The 40 unit symbol is enlarged 1.6 times here, so its strokes of 3 become 4.8 pixels
        // wide.
        drawSymbol(p, symbolCamera, QRectF(0, 0, 64, 64), QColor(150, 150, 154));
    });
    return save(logo, QStringLiteral("gallerion_logo.png")) &&
           save(letterTile(QColor(29, 161, 242), QStringLiteral("t")),
                QStringLiteral("twitter_logo.png")) &&
           save(letterTile(QColor(59, 89, 152), QStringLiteral("f")),
                QStringLiteral("facebook_logo.png")) &&
           save(camera, QStringLiteral("velmarine/take_photo.png")) &&
           save(draw(480, 200, drawGuidelines), QStringLiteral("velmarine/what_to_scan.png"));
}

// Lists what save has recorded, so it has to run after the last picture. Sorting makes the list
// independent of the order of painting, and moving a painting step does not change the file.
bool writeQrc() {
    written.sort();
    QString text = QStringLiteral(
        "<!-- Written by app/tools/paint_images.cpp (target app-images). -->\n"
        "<RCC>\n  <qresource prefix=\"/\">\n");
    for (const QString& file : written) {
        text += QStringLiteral("    <file>%1</file>\n").arg(file);
    }
    text += QStringLiteral("  </qresource>\n</RCC>\n");
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the way
    // leaves an earlier list as it was.
    QSaveFile qrc(QDir(root).filePath(QStringLiteral("editor_images.qrc")));
    if (!qrc.open(QIODevice::WriteOnly) || qrc.write(text.toUtf8()) < 0 || !qrc.commit()) {
        std::fprintf(stderr, "cannot write editor_images.qrc\n");
        return false;
    }
    return true;
}

}  // namespace

// Returns 0 when everything was written, 1 when a folder, a picture or the list could not be, and
// 2 for a wrong call.
int main(int argc, char** argv) {
    // Comes before the argument count is checked, because Qt removes its own options from argc and
    // argv: with "-platform offscreen" before the folder, argc is 2 again afterwards. Fonts and
    // text drawing need the application object as well.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(root)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    struct SymbolFile {
        const char* path;
        int size;
        Symbol symbol;
    };
    // Each path may stand here once and must not be used by another painting step: a second
    // picture would overwrite the first, and the list would name the file twice.
    const SymbolFile symbols[] = {
        {"ui/camcontrols/camwheel_home.png", 40, symbolHome},
        {"ui/filebuttons/add.png", 40, symbolAdd},
        {"ui/filebuttons/make.png", 40, symbolMake},
        {"ui/filebuttons/save.png", 40, symbolSave},
        {"ui/filebuttons/help.png", 40, symbolHelp},
        {"ui/transformbuttons/look.png", 32, symbolLook},
        {"ui/transformbuttons/move.png", 32, symbolMove},
        {"ui/transformbuttons/turn.png", 32, symbolTurn},
        {"ui/transformbuttons/scale.png", 32, symbolScale},
        {"ui/transformbuttons/info.png", 32, symbolInfo},
    };
    // The second sky has a cloud strength of 0, so skyColor leaves out the noise and gives plain
    // gradients.
    const Sky skies[] = {
        {"default", QColor(52, 104, 184), QColor(196, 220, 242), QColor(132, 128, 118),
         QColor(74, 72, 68), 0.8f},
        {"subtle", QColor(176, 182, 192), QColor(226, 228, 232), QColor(204, 204, 206),
         QColor(150, 150, 154), 0.0f},
    };

    // The first failure stops the chain, and the loops below then paint nothing more. Pictures
    // saved up to that point stay on disk, but the resource list is not rewritten.
    bool ok =
        paintBackgrounds(QStringLiteral("ui/filebuttons/background"), 64, 3) &&
        paintBackgrounds(QStringLiteral("ui/transformbuttons/background"), 48, 6) &&
        paintRoundButtons(QStringLiteral("ui/close"), 22, false, false, true) &&
        paintRoundButtons(QStringLiteral("ui/camcontrols/zoom_in"), 28, true, false, false) &&
        paintRoundButtons(QStringLiteral("ui/camcontrols/zoom_out"), 28, false, true, false) &&
        paintViewPicture(QStringLiteral("ui/transformbuttons/look_top.png"), ViewFace::Top) &&
        paintViewPicture(QStringLiteral("ui/transformbuttons/look_side.png"), ViewFace::Side) &&
        paintViewPicture(QStringLiteral("ui/transformbuttons/look_front.png"), ViewFace::Front) &&
        paintSelectionMarks() && paintAxisSymbols() &&
        save(draw(714, 567, drawCheatSheet), QStringLiteral("cheat_sheet.png"));
    for (const SymbolFile& s : symbols) {
        ok = ok && paintSymbol(QString::fromLatin1(s.path), s.size, s.symbol);
    }
    for (const Sky& sky : skies) {
        ok = ok && paintSkybox(sky, 256);
    }
    ok = ok && paintSharingPictures();
    // Last, once all the pictures are saved, so that the list is complete.
    ok = ok && writeQrc();
    return ok ? 0 : 1;
}
