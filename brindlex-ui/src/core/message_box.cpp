/*
 * Shows a dialog with an icon, a heading, a copyable text and the caller's buttons, and can
 * remember that the user does not want to see it again. Construction stores the arguments, then
 * init checks the buttons and builds the widgets. A click or a rejection ends in closed, which
 * stores the skip flag, sets finishCode and emits finished. The maybeShow methods consult the
 * stored flag first; displayOKBox wraps a one-button box for plain notices.
 */
#include "brindlex-ui/core/message_box.h"

#include "brindlex-ui/core/copyable_label.h"
#include "util/ui_log.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace brindlex {

namespace {

const char kSettingsGroup[] = "MessageBox/";

// NoIcon is not accepted: it falls to the default case and throws, which stops the construction of
// the box.
QStyle::StandardPixmap standardPixmapOf(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Information:
            return QStyle::SP_MessageBoxInformation;
        case QMessageBox::Warning:
            return QStyle::SP_MessageBoxWarning;
        case QMessageBox::Critical:
            return QStyle::SP_MessageBoxCritical;
        case QMessageBox::Question:
            return QStyle::SP_MessageBoxQuestion;
        default:
            throw std::runtime_error("Invalid MessageBox icon");
    }
}

// Compares each pair once and demands unique texts, unique codes and exactly one default button.
// An empty list fails too, for want of a default, so init can use defaultButton without a null
// test.
void validateButtons(const std::vector<MessageBox::Button>& buttons) {
    bool haveDefault = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            if (buttons[i].text == buttons[j].text) {
                throw std::runtime_error("Duplicate text in MessageBox buttons");
            }
            if (buttons[i].code == buttons[j].code) {
                throw std::runtime_error("Duplicate code in MessageBox buttons");
            }
        }
        if (buttons[i].flags == MessageBox::Button::Default) {
            if (haveDefault) throw std::runtime_error("More than one default MessageBox button");
            haveDefault = true;
        }
    }
    if (!haveDefault) throw std::runtime_error("A default MessageBox button is required");
}

}  // namespace

MessageBox::Button::Button(const QString& text, int code, int flags)
    : text(text), code(code), flags(flags) {
    if (flags != None && flags != Default) {
        throw std::runtime_error("Invalid flags in MessageBox::Button");
    }
}

class MessageBox::Private {
public:
    std::vector<Button> buttons;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    CopyableLabel* textLabel = nullptr;
    // Borrowed, and null for a box without the skip option; it must outlive the box, which writes
    // to it on closing. skipCheckBox is set exactly when this is.
    QSettings* settings = nullptr;
    QString settingsKey;
    QCheckBox* skipCheckBox = nullptr;
    QPushButton* defaultButton = nullptr;
    // Stays 0 until the box closes, and 0 also stands for a rejected box.
    int finishCode = 0;
};

MessageBox::MessageBox(const std::vector<Button>& buttons, const QString& title,
                       const QString& text, QMessageBox::Icon icon, QSettings* settings,
                       const QString& settingsKey, QWidget* parent)
    : QDialog(parent), d(new Private) {
    // With an empty key, such boxes would share one entry under the bare group name.
    if (settings && settingsKey.isEmpty()) throw std::runtime_error("settingsKey is invalid");
    d->buttons = buttons;
    d->title = title;
    d->text = text;
    d->icon = icon;
    d->settings = settings;
    if (settings) {
        d->settingsKey = settingsKey;
        d->skipCheckBox =
            new QCheckBox(QCoreApplication::translate("QObject", "Don't show this message again"));
        d->skipCheckBox->setParent(this);
    }
    init();
}

MessageBox::MessageBox(const std::vector<Button>& buttons, const QString& title,
                       const QString& text, QMessageBox::Icon icon, QWidget* parent)
    : MessageBox(buttons, title, text, icon, nullptr, QString(), parent) {}

MessageBox::~MessageBox() = default;

void MessageBox::init() {
    BRINDLEX_UI_LOG(LogInfo, d->title + ", " + d->text);
    validateButtons(d->buttons);
    setWindowTitle(QStringLiteral(" "));

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName("icon");
    iconLabel->setPixmap(
        style()->standardIcon(standardPixmapOf(d->icon), nullptr, this).pixmap(48, 48));
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The heading never takes markup: titles may hold file and profile names.
    auto* heading = new QLabel(d->title, this);
    heading->setObjectName("title");
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    // A 12 point label font becomes 15 point.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setWeight(75);
    heading->setFont(font);

    d->textLabel = new CopyableLabel(d->text, this);
    d->textLabel->setObjectName("text");
    d->textLabel->setWordWrap(true);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    for (const Button& button : d->buttons) {
        auto* push = new QPushButton(button.text, this);
        push->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        buttonRow->addWidget(push, 0, Qt::AlignRight);
        if (button.flags == Button::Default) {
            push->setDefault(true);
            d->defaultButton = push;
        }
        // Code 0 is kept for rejection: such a button ends in mapReject, as do Escape and closing
        // the window.
        if (button.code != 0) {
            const int code = button.code;
            connect(push, &QPushButton::clicked, this, [this, code] {
                // accept hides the box without emitting rejected, so mapReject does not run as
                // well and overwrite the code. A modal exec returns after this handler is done,
                // with finishCode already set.
                accept();
                mapClick(code);
            });
        } else {
            connect(push, &QPushButton::clicked, this, &QDialog::reject);
        }
    }

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(heading);
    column->addWidget(d->textLabel);
    if (d->skipCheckBox) column->addWidget(d->skipCheckBox);
    column->addLayout(buttonRow);

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(iconLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    outer->addLayout(column, 1);
    // The dialog takes its layout's preferred size and the user cannot resize it, so the width of
    // the text is steered through setWrapGuideText.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    d->defaultButton->setFocus(Qt::OtherFocusReason);
    connect(this, &QDialog::rejected, this, &MessageBox::mapReject);
}

// False means the box was skipped: nothing is shown, finished is not emitted and finishCode is
// unchanged.
bool MessageBox::maybeShowModal() {
    if (skip()) return false;
    QDialog::exec();
    return true;
}

// Returns while the box is still open, so finishCode holds no answer yet at that point.
bool MessageBox::maybeShowNonModal() {
    if (skip()) return false;
    show();
    raise();
    activateWindow();
    return true;
}

bool MessageBox::skip() const {
    if (!d->settings) return false;
    // A missing entry reads as false, so the box appears until the user has ticked the check box.
    const bool skipped = d->settings->value(kSettingsGroup + d->settingsKey, false).toBool();
    if (skipped) BRINDLEX_UI_LOG(LogInfo, "Skipping message box");
    return skipped;
}

int MessageBox::finishCode() const { return d->finishCode; }

void MessageBox::setWrapGuideText(const QString& guide) {
    // Polishing applies the style's font; measuring before that could use a different one.
    d->textLabel->ensurePolished();
    const QRect bounds = QFontMetrics(d->textLabel->font()).boundingRect(guide);
    // A QRect's right edge is left + width - 1, so this gives the width: left 2 and right 101 make
    // 100.
    d->textLabel->setMinimumWidth(bounds.right() - bounds.left() + 1);
}

void MessageBox::setTextFormat(Qt::TextFormat format) { d->textLabel->setTextFormat(format); }

QString MessageBox::title() const { return d->title; }

QString MessageBox::text() const { return d->text; }

QMessageBox::Icon MessageBox::icon() const { return d->icon; }

QString MessageBox::settingsKey() const { return d->settingsKey; }

const std::vector<MessageBox::Button>& MessageBox::buttons() const { return d->buttons; }

void MessageBox::storeSkipFlag() {
    if (d->settings) {
        // Runs on rejection as well, so ticking the box and pressing Escape also suppresses later
        // messages with this key.
        d->settings->setValue(kSettingsGroup + d->settingsKey, d->skipCheckBox->isChecked());
    }
}

void MessageBox::closed(int code) {
    storeSkipFlag();
    d->finishCode = code;
    emit finished(code);
}

void MessageBox::mapClick(int code) {
    BRINDLEX_UI_LOG(LogInfo, QStringLiteral("Message box result code=%1").arg(code));
    closed(code);
}

void MessageBox::mapReject() {
    BRINDLEX_UI_LOG(LogInfo, "Message box rejected");
    closed(0);
}

void displayOKBox(const QString& title, const QString& text, QMessageBox::Icon icon,
                  QWidget* parent) {
    try {
        const std::vector<MessageBox::Button> ok{MessageBox::Button(
            QCoreApplication::translate("QObject", "&OK"), 1, MessageBox::Button::Default)};
        std::unique_ptr<MessageBox> box(new MessageBox(ok, title, text, icon, parent));
        // This box has no settings and so no skip flag to consult; the dialog loop can be run
        // directly.
        box->QDialog::exec();
    } catch (const std::runtime_error& e) {
        // Reached when the box cannot be built, for example with NoIcon. A plain QMessageBox then
        // shows the exception's text, so the user still sees something.
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        QMessageBox fallback(QMessageBox::Critical, QStringLiteral(" "),
                             QString::fromUtf8(e.what()), QMessageBox::Ok, parent);
        fallback.exec();
    }
}

void displayCriticalError(const QString& title, const QString& text, QWidget* parent) {
    displayOKBox(title, text, QMessageBox::Critical, parent);
}

}  // namespace brindlex
