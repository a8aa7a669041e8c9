#pragma once

#include <testsupport/qt/print.h>

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

namespace testsupport::qt {

// What a modal dialog showed when it was answered.
struct ShownDialog {
    QString className;    // e.g. "brindlex::MessageBox", "QMessageBox", "QFileDialog"
    QString windowTitle;  // the window's own title
    // brindlex::MessageBox: its heading and its text. QMessageBox: its window
    // title and text(). Other dialogs: the window title and nothing.
    QString title;
    QString text;
    QString informativeText;  // a QMessageBox's informative text
    QStringList buttons;      // captions of the visible push buttons, left to right
    QString defaultButton;    // caption of the default button, empty when none
    QString checkBox;         // caption of a check box of a message box
    QMessageBox::Icon icon = QMessageBox::NoIcon;  // of a (brindlex::)MessageBox
};

// Answers the modal dialogs a test opens, from inside their own event loops:
// queue the answers first, then run the code that shows the dialogs. Each
// modal dialog shown while the answerer lives takes the next answer, after
// what it shows has been recorded. A dialog shown with no answer left, or an
// answer that does not fit it (no button of that code), fails the test and
// rejects the dialog, so that the test ends instead of hanging.
class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject* parent = nullptr);
    ~ModalAnswerer() override;

    // Presses the button of a brindlex::MessageBox that carries the code.
    ModalAnswerer& pressCode(int code);
    // Presses a standard button of a QMessageBox (or of a dialog's button box).
    ModalAnswerer& press(QMessageBox::StandardButton button);
    // Presses the visible push button with this caption ("&OK", as written).
    ModalAnswerer& pressCaption(const QString& caption);
    // Rejects the dialog, as Escape or closing the window does.
    ModalAnswerer& reject();
    // Runs the action on the dialog; the action closes it.
    ModalAnswerer& run(std::function<void(QWidget* dialog)> action);

    // The dialogs answered so far, in order.
    const std::vector<ShownDialog>& shown() const { return shown_; }
    // The last one; fails the test (and gives an empty record) when none was.
    ShownDialog last() const;
    // Answers still queued.
    int pending() const { return static_cast<int>(answers_.size()); }
    // Runs the event loop until `count` dialogs have been answered in all;
    // false when the time ran out.
    bool waitForShown(int count = 1);

    // What is shown by a dialog, without answering it.
    static ShownDialog describe(QWidget* dialog);
    // Clicks the visible push button with the caption; false when none has it.
    static bool clickCaption(QWidget* dialog, const QString& caption);

private:
    void check();

    QTimer* timer_;
    std::deque<std::function<void(QWidget*)>> answers_;
    std::vector<ShownDialog> shown_;
    QPointer<QWidget> answered_;
};

}  // namespace testsupport::qt
