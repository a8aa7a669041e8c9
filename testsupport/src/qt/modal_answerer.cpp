/*
 * Answers modal dialogs while the code that opened them is blocked in their event loops. A test
 * queues its answers beforehand, as functions that take the dialog. A repeating timer, which those
 * inner loops keep running, looks for the active modal widget, records its description and hands
 * it the front answer. A button answer that finds no button, or a dialog with no answer left, adds
 * a test failure and rejects the dialog, so that the test can go on instead of waiting for a
 * click.
 */
#include <testsupport/qt/modal_answerer.h>

#include <testsupport/qt/wait.h>

#include <brindlex-ui/core/message_box.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport::qt {

namespace {

// The visible push buttons, left to right, then top to bottom.
QList<QPushButton*> visibleButtons(QWidget* dialog) {
    QList<QPushButton*> buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible()) buttons.append(button);
    }
    // Positions are mapped to the dialog because buttons may sit in different parent widgets,
    // whose own coordinates can't be compared.
    std::stable_sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        const QPoint pa = a->mapTo(dialog, QPoint(0, 0));
        const QPoint pb = b->mapTo(dialog, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return buttons;
}

// Rejecting a QDialog ends its exec() with the rejected result; other widgets can only be closed.
void closeByRejecting(QWidget* dialog) {
    if (auto* asDialog = qobject_cast<QDialog*>(dialog)) {
        asDialog->reject();
    } else {
        dialog->close();
    }
}

std::string describeForFailure(const ShownDialog& shown) {
    return (shown.className + " \"" + shown.title + "\": \"" + shown.text + "\" [" +
            shown.buttons.join(", ") + "]")
        .toStdString();
}

}  // namespace

ModalAnswerer::ModalAnswerer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setInterval(5);
    connect(timer_, &QTimer::timeout, this, &ModalAnswerer::check);
    timer_->start();
}

ModalAnswerer::~ModalAnswerer() = default;

ShownDialog ModalAnswerer::describe(QWidget* dialog) {
    ShownDialog shown;
    shown.className = QString::fromLatin1(dialog->metaObject()->className());
    shown.windowTitle = dialog->windowTitle();
    shown.title = shown.windowTitle;
    // For this kind of box the heading label, when there is one, replaces the window title as the
    // title; windowTitle keeps the original.
    if (auto* box = qobject_cast<brindlex::MessageBox*>(dialog)) {
        if (auto* heading = box->findChild<QLabel*>("title")) shown.title = heading->text();
        if (auto* text = box->findChild<QLabel*>("text")) shown.text = text->text();
        shown.icon = box->icon();
    } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        shown.text = box->text();
        shown.informativeText = box->informativeText();
        shown.icon = box->icon();
    }
    for (QPushButton* button : visibleButtons(dialog)) {
        shown.buttons.append(button->text());
        if (button->isDefault()) shown.defaultButton = button->text();
    }
    if (auto* check = dialog->findChild<QCheckBox*>()) {
        if (check->isVisible()) shown.checkBox = check->text();
    }
    return shown;
}

// The code is looked up among the box's buttons, and the visible push button with the same text is
// clicked. Matching goes by text, so of two buttons with one caption the first in visual order is
// pressed.
ModalAnswerer& ModalAnswerer::pressCode(int code) {
    answers_.push_back([code](QWidget* dialog) {
        auto* box = qobject_cast<brindlex::MessageBox*>(dialog);
        if (!box) {
            ADD_FAILURE() << "a button code was given for a dialog that is not a message box: "
                          << dialog->metaObject()->className();
            closeByRejecting(dialog);
            return;
        }
        for (const brindlex::MessageBox::Button& button : box->buttons()) {
            if (button.code != code) continue;
            for (QPushButton* push : visibleButtons(dialog)) {
                if (push->text() == button.text) {
                    push->click();
                    return;
                }
            }
        }
        ADD_FAILURE() << "the message box has no button of code " << code << ": "
                      << describeForFailure(describe(dialog));
        closeByRejecting(dialog);
    });
    return *this;
}

ModalAnswerer& ModalAnswerer::press(QMessageBox::StandardButton which) {
    answers_.push_back([which](QWidget* dialog) {
        QAbstractButton* button = nullptr;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            button = box->button(which);
        } else if (auto* row = dialog->findChild<QDialogButtonBox*>()) {
            // Both enums use the same values for the same standard buttons, which makes the cast
            // valid.
            button = row->button(static_cast<QDialogButtonBox::StandardButton>(which));
        }
        if (!button) {
            ADD_FAILURE() << "the dialog has no standard button " << which << ": "
                          << describeForFailure(describe(dialog));
            closeByRejecting(dialog);
            return;
        }
        button->click();
    });
    return *this;
}

// Adds no failure when the caption is missing, but returns false and leaves the dialog open; the
// caption must match the button's text exactly, including any "&" of a shortcut.
bool ModalAnswerer::clickCaption(QWidget* dialog, const QString& caption) {
    for (QPushButton* push : visibleButtons(dialog)) {
        if (push->text() == caption) {
            push->click();
            return true;
        }
    }
    return false;
}

ModalAnswerer& ModalAnswerer::pressCaption(const QString& caption) {
    answers_.push_back([caption](QWidget* dialog) {
        if (clickCaption(dialog, caption)) return;
        ADD_FAILURE() << "the dialog has no button \"" << caption.toStdString()
                      << "\": " << describeForFailure(describe(dialog));
        closeByRejecting(dialog);
    });
    return *this;
}

ModalAnswerer& ModalAnswerer::reject() {
    answers_.push_back(closeByRejecting);
    return *this;
}

ModalAnswerer& ModalAnswerer::run(std::function<void(QWidget*)> action) {
    answers_.push_back(std::move(action));
    return *this;
}

ShownDialog ModalAnswerer::last() const {
    if (shown_.empty()) {
        ADD_FAILURE() << "no modal dialog was shown";
        return ShownDialog();
    }
    return shown_.back();
}

// Compares with all dialogs recorded in shown_, not just those after the call: with one already
// there, waiting for the next takes a count of 2. The event loop runs meanwhile, so the timer
// keeps answering.
bool ModalAnswerer::waitForShown(int count) {
    return waitUntil([&] { return static_cast<int>(shown_.size()) >= count; });
}

void ModalAnswerer::check() {
    // A dialog shown again after it was answered is answered again.
    if (answered_ && !answered_->isVisible()) answered_ = nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == answered_) return;
    // Set before the answer runs, so that later ticks don't record the same dialog again while it
    // is still open.
    answered_ = modal;
    // Described now, since the answer may close or destroy the dialog.
    shown_.push_back(describe(modal));
    if (answers_.empty()) {
        ADD_FAILURE() << "a modal dialog was shown with no answer left: "
                      << describeForFailure(shown_.back());
        closeByRejecting(modal);
        return;
    }
    // Taken off the queue before it runs: if it opens another dialog, that one must find the next
    // answer at the front.
    std::function<void(QWidget*)> answer = std::move(answers_.front());
    answers_.pop_front();
    // Answered from a call of its own: a dialog the answer opens runs its
    // loop outside this timer's call, so the timer can answer it too.
    QPointer<QWidget> dialog = modal;
    // With the dialog as context, Qt drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, modal, [dialog, answer = std::move(answer)] {
        if (dialog) answer(dialog);
    });
}

}  // namespace testsupport::qt
