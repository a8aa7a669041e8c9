#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLayout;

namespace Scan {

// The frame of the scanner program's dialogs: no window frame, a dark title
// bar with the title and a close button that rejects the dialog, and the
// contents under it.
class StyledDialog : public QDialog {
    Q_OBJECT
public:
    StyledDialog(const QString& title, QWidget* parent);
    ~StyledDialog() override;

    // Puts the layout under the title bar with 18-pixel margins; the dialog
    // takes it over. A second call logs "Contents already set" and changes
    // nothing.
    void setContents(QLayout& layout);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
