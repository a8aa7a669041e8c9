/*
 * Computes and paints a row of numbered squares with titles under them. Both the size hint and the
 * painting take their places from Private::geometry(): the first asks for the natural places with
 * -1, the second passes the current width. Nothing is cached, so a new font or width counts from
 * the next call on. Changing the active step only stores it and schedules a repaint, which picks
 * the colours.
 */
#include "widgets/chain_widget.h"

#include "util/fonts.h"
#include "widgets/character_bullet.h"
#include "widgets/scanner_palette.h"

#include <brindlex/log.h>

#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <vector>

namespace {

struct StepGeometry {
    QRect bullet;
    QRect title;
};

QPoint centre(const QRect& r) {
    return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}

}  // namespace

class ChainWidget::Private {
public:
    explicit Private(const QStringList& titles) : titles(titles) {}

    // The squares and titles for the available width, or their natural
    // places for -1.
    std::vector<StepGeometry> geometry(const QFont& font, int available) const;

    QStringList titles;
    // Counted from 0, while the squares show numbers from 1.
    int activeStep = 0;
};

// Works in three passes: place every step at its natural position and note the largest gap between
// squares, widen that gap by the spare width, then move the steps so that all gaps equal it.
std::vector<StepGeometry> ChainWidget::Private::geometry(const QFont& font, int available) const {
    const QFontMetrics metrics(font);
    const int side = CharacterBullet::bulletSize(font, 6).width();
    const int half = side / 2;
    const int titleTop = side + 6;
    const int n = titles.size();

    std::vector<StepGeometry> steps;
    steps.reserve(n);
    int x = 0;
    int maxGap = 0;
    for (int i = 0; i < n; ++i) {
        const QRect bounds = metrics.boundingRect(titles.at(i));
        const int titleWidth = bounds.width() + 2;
        const int titleHeight = bounds.height() + 2;
        const int cellWidth = std::max(titleWidth, side);
        const int right = x + cellWidth - 1;
        StepGeometry step;
        step.title = QRect(x, titleTop, cellWidth, titleHeight);
        // Centred over the title: a title cell from 0 to 99 has its middle at 49, so a square of
        // side 30 starts at 49 - 15 = 34.
        step.bullet = QRect((x + right) / 2 - half, 0, side, side);
        x = right + 24;
        if (i > 0) {
            // Measured from the last pixel of one square to the first of the next, the same way
            // the shift below applies it.
            const int gap = step.bullet.left() - steps.back().bullet.right();
            maxGap = std::max(maxGap, gap);
        }
        steps.push_back(step);
    }

    // A single step has no gap to widen, and n - 1 would be a division by zero.
    if (available != -1 && n >= 2) {
        // Half of each outer title already contains half a square, which n * side counts again; 2
        // * half makes up for it. With three titles 100 wide, side 30, gap 94 and 500 available:
        // 500 - 50 + 30 - 50 - 188 - 90 = 152, so each of the two gaps grows by 76 to 170.
        const int extra = available - steps.front().title.width() / 2 + 2 * half -
                          steps.back().title.width() / 2 - (n - 1) * maxGap - n * side;
        if (extra > 0) {
            maxGap += extra / (n - 1);
        }
    }
    // Runs from left to right, since each shift starts from the previous square's final place; the
    // first step stays where it is.
    for (int i = 1; i < n; ++i) {
        const int shift = steps[i - 1].bullet.right() + maxGap - steps[i].bullet.left();
        steps[i].bullet.translate(shift, 0);
        steps[i].title.translate(shift, 0);
    }
    return steps;
}

ChainWidget::ChainWidget(const QStringList& titles, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>(titles)) {
    setFont(defaultTitleFont());
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

ChainWidget::~ChainWidget() = default;

void ChainWidget::setActiveStep(int step) {
    if (step < 0 || step >= d->titles.size()) {
        BRINDLEX_LOG_ERROR << "Invalid activeStep: " << step << std::endl;
        return;
    }
    d->activeStep = step;
    update();
}

int ChainWidget::activeStep() const { return d->activeStep; }

QSize ChainWidget::sizeHint() const {
    // Starting from one pixel gives a valid size even without any steps.
    QRect bounds(0, 0, 1, 1);
    for (const StepGeometry& step : d->geometry(font(), -1)) {
        bounds = bounds.united(step.bullet).united(step.title);
    }
    return bounds.size();
}

void ChainWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<StepGeometry> steps = d->geometry(font(), width());
    const int n = static_cast<int>(steps.size());
    // A line takes the colour of the step it leads to, so the red part of the chain ends at the
    // active square.
    auto colour = [this](int i) {
        return i <= d->activeStep ? ScannerPalette::bulletRed() : ScannerPalette::bulletGrey();
    };
    // The lines run from centre to centre and are drawn first, so that the squares cover their
    // ends.
    for (int i = 1; i < n; ++i) {
        painter.setPen(QPen(colour(i), 2));
        painter.drawLine(centre(steps[i - 1].bullet), centre(steps[i].bullet));
    }
    for (int i = 0; i < n; ++i) {
        // Only the first digit fits the bullet, so a tenth step shows "1".
        CharacterBullet::drawBullet(&painter, steps[i].bullet, QString::number(i + 1).at(0),
                                    i <= d->activeStep);
        painter.setPen(colour(i));
        painter.drawText(steps[i].title, Qt::AlignCenter, d->titles.at(i));
    }
}
