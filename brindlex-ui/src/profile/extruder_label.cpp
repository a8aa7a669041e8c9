/*
 * Shows which extruder a file is meant for, judged against the given printer. A stack of two pages
 * does the switching: an empty one, and one with a caption and the value label. updateForPrinter()
 * picks the texts from a table and passes them to setInfo() or setError(), or blanks the label
 * through clearText(); these also keep the tool tip in step with the page.
 */
#include "brindlex-ui/profile/extruder_label.h"

#include "util/ui_log.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

namespace brindlex {

namespace {

// The class has no meta-object of its own, so it names its translation context.
QString translated(const char* text) {
    // Looks the text up at the time of the call, so the callers can hand in literals that were
    // only marked for translation.
    return QCoreApplication::translate("brindlex::ExtruderLabel", text);
}

}  // namespace

ExtruderLabel::ExtruderLabel(SlicerConfiguration::Extruder extruder, QWidget* parent)
    : QWidget(parent),
      extruder_(extruder),
      pages_(new QStackedWidget(this)),
      textPage_(new QWidget(pages_)),
      value_(new QLabel(textPage_)) {
    auto* textLayout = new QHBoxLayout(textPage_);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(new QLabel(translated("Extruder: "), textPage_));
    textLayout->addWidget(value_);
    value_->setObjectName("value");
    // The order matters: the blank page is added first and gets index 0, which clearText() selects
    // by number. It is also the page shown until the first update.
    pages_->addWidget(new QWidget(pages_));
    pages_->addWidget(textPage_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
}

void ExtruderLabel::updateForPrinter(const Printer* printer) {
    // Per extruder of the file: its text, what a single-extruder printer
    // says (an error, or nothing without a tip) and what a dual one says.
    struct Row {
        const char* text;
        const char* singleError;
        const char* dualInfo;
    };
    // Indexed by the extruder value, 0 to 2, so the rows must keep this order. The table is built
    // once and holds untranslated literals.
    static const Row kRows[] = {
        {QT_TRANSLATE_NOOP("brindlex::ExtruderLabel", "Left"),
         QT_TRANSLATE_NOOP("brindlex::ExtruderLabel",
                           "Single-extruder bots have only a right extruder"),
         QT_TRANSLATE_NOOP("brindlex::ExtruderLabel",
                           "The file will be printed with the left extruder")},
        {QT_TRANSLATE_NOOP("brindlex::ExtruderLabel", "Right"), nullptr,
         QT_TRANSLATE_NOOP("brindlex::ExtruderLabel",
                           "The file will be printed with the right extruder")},
        {QT_TRANSLATE_NOOP("brindlex::ExtruderLabel", "Dual"),
         QT_TRANSLATE_NOOP("brindlex::ExtruderLabel",
                           "A dual-extruder file is selected for a single-extruder bot"),
         QT_TRANSLATE_NOOP("brindlex::ExtruderLabel",
                           "The file will be printed with both extruders")},
    };
    if (!printer) {
        setError(translated("Invalid machine"), translated("Unexpected error"));
        return;
    }
    const int extruder = static_cast<int>(extruder_);
    // A value outside the table leaves the text, tool tip and page as they were.
    if (extruder < 0 || extruder > 2) return;
    const Row& row = kRows[extruder];
    // For example, extruder 0 on a single-extruder printer shows "Left" with the error as tool
    // tip, and on a dual one "Left" with the information. Extruder 1 on a single-extruder printer
    // has no error text, so the label goes blank.
    if (printer->numberOfExtruders() > 1) {
        setInfo(translated(row.text), translated(row.dualInfo));
    } else if (row.singleError) {
        setError(translated(row.text), translated(row.singleError));
    } else {
        clearText();
    }
}

void ExtruderLabel::setError(const QString& text, const QString& toolTip) {
    // The log gets the short text; the longer explanation goes only to the tool tip.
    BRINDLEX_UI_LOG(LogError, text);
    setInfo(text, toolTip);
}

void ExtruderLabel::setInfo(const QString& text, const QString& toolTip) {
    value_->setText(text);
    setToolTip(toolTip);
    pages_->setCurrentWidget(textPage_);
}

void ExtruderLabel::clearText() {
    setToolTip(QString());
    pages_->setCurrentIndex(0);
}

QString ExtruderLabel::shownText() const {
    // value_ keeps its last text while the blank page is up, so the current page decides what
    // counts as shown.
    return pages_->currentWidget() == textPage_ ? value_->text() : QString();
}

}  // namespace brindlex
