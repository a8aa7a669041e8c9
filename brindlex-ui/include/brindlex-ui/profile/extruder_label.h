#pragma once

#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace brindlex {

// Tells which extruder(s) a file will print with on the selected printer,
// or shows an error when the printer lacks the extruder the file needs.
class ExtruderLabel : public QWidget {
public:
    ExtruderLabel(SlicerConfiguration::Extruder extruder, QWidget* parent = nullptr);

    void updateForPrinter(const Printer* printer);
    // Logs the text as an error, then shows it like setInfo.
    void setError(const QString& text, const QString& toolTip);
    void setInfo(const QString& text, const QString& toolTip);
    // Shows nothing.
    void clearText();

    // What is shown: the value text, or an empty text while nothing is.
    QString shownText() const;

private:
    SlicerConfiguration::Extruder extruder_;
    QStackedWidget* pages_;
    QWidget* textPage_;
    QLabel* value_;
};

}  // namespace brindlex
