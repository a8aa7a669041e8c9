#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <memory>
#include <vector>

class QSettings;

namespace brindlex {

// The dialog through which the programs show short messages: a heading, an
// informative text that is copied to the clipboard by a click, an icon and a
// row of buttons that carry result codes. Exactly one button is the default;
// a button with code 0 rejects the dialog, as Escape and closing the window
// do. With a settings store the box carries a "Don't show this message
// again" check box whose state is kept under "MessageBox/" + key; a box whose
// flag is set is skipped by maybeShowModal() and maybeShowNonModal().
class MessageBox : public QDialog {
    Q_OBJECT
public:
    struct Button {
        enum Flags { None = 0, Default = 1 };
        // Flags other than None and Default throw "Invalid flags in MessageBox::Button".
        Button(const QString& text, int code, int flags = None);
        QString text;
        int code;
        int flags;
    };

    MessageBox(const std::vector<Button>& buttons, const QString& title, const QString& text,
               QMessageBox::Icon icon, QSettings* settings, const QString& settingsKey,
               QWidget* parent);
    MessageBox(const std::vector<Button>& buttons, const QString& title, const QString& text,
               QMessageBox::Icon icon, QWidget* parent);
    ~MessageBox() override;

    // Runs the box modally unless it is skipped; returns whether it was shown.
    bool maybeShowModal();
    // Shows the box without waiting unless it is skipped; returns whether it
    // was shown. The outcome arrives through finished(int).
    bool maybeShowNonModal();
    // True when the don't-show-again flag of the box is set.
    bool skip() const;
    // The code of the last close: 0 before a close, after a rejection and
    // when the box was skipped.
    int finishCode() const;

    // Keeps the text from wrapping narrower than the guide text.
    void setWrapGuideText(const QString& guide);
    // How the informative text is read: the default lets the label decide;
    // messages that insert names of files or printers ask for plain text.
    void setTextFormat(Qt::TextFormat format);

    QString title() const;
    QString text() const;
    QMessageBox::Icon icon() const;
    QString settingsKey() const;
    const std::vector<Button>& buttons() const;

signals:
    // Once per close, with the code of the button (0 for a rejection).
    void finished(int code);

private slots:
    void mapReject();
    void mapClick(int code);

private:
    void init();
    void storeSkipFlag();
    void closed(int code);

    class Private;
    std::unique_ptr<Private> d;
};

// A modal critical box with one "&OK" button; never skipped. A failure to
// build the box falls back to the platform's own critical message box.
void displayCriticalError(const QString& title, const QString& text, QWidget* parent);

// The same with the given icon.
void displayOKBox(const QString& title, const QString& text, QMessageBox::Icon icon,
                  QWidget* parent);

}  // namespace brindlex
