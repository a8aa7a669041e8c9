/*
 * Builds the welcome panel in its constructor and acts on the answer when it closes. The printer
 * question is added only if no known printer can print, and the chooser pointer records whether it
 * was. Start button, close button and shortcuts all lead to the same close(), which hides the
 * panel and hands the chosen machine to the selection.
 */
#include "view/first_run_message.h"

#include "model/machine_selection.h"
#include "util/desktop.h"
#include "view/extruder_messages.h"

#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex-ui/widgets/machine_combo_box.h>
#include <brindlex/log.h>

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

class FirstRunMessage::Private {
public:
    // Used by close() for as long as the panel exists; not owned.
    MachineSelection* selection = nullptr;
    // Stays null when the question is left out; close() and callers of chooser() must allow for
    // that.
    brindlex::MachineComboBox* chooser = nullptr;
};

namespace {

// The label belongs to the given parent. Word wrap lets the long sentences follow the panel's
// width.
QLabel* whiteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    setWhiteText(label);
    return label;
}

}  // namespace

FirstRunMessage::FirstRunMessage(brindlex::BrindlexQt& connection, MachineSelection* selection,
                                 QWidget* parent)
    : TranslucentPanel(QBoxLayout::RightToLeft, parent), d(new Private) {
    d->selection = selection;

    // Header, right to left: the close button, then the title at the left.
    auto* titleArea = new QWidget(this);
    auto* titleLayout = new QVBoxLayout(titleArea);
    titleLayout->setContentsMargins(9, 0, 9, 0);
    titleLayout->addSpacing(12);
    auto* title = new QLabel(tr("Welcome To Loomstead!"), titleArea);
    QFont titleFont = title->font();
    // Relative to the default font, so a 12 point font gives a 15 point title.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(75);
    title->setFont(titleFont);
    setWhiteText(title);
    titleLayout->addWidget(title);
    addHeaderWidget(titleArea, 0, Qt::AlignLeft);

    QWidget* const body = contentWidget();
    auto* content = new QVBoxLayout(body);
    content->setSpacing(12);
    // The two characters are the trademark and registered signs, given as code points and filled
    // in after translation, so translators see only the placeholders.
    content->addWidget(whiteLabel(tr("With Loomstead%1, it's easy to make things on your "
                                     "Vantrell%2 Desktop 3D Printer.")
                                      .arg(QChar(0x2122))
                                      .arg(QChar(0x00ae)),
                                  body));
    try {
        bool canPrint = false;
        // One printer that can print is enough to drop the question; an empty list leaves the flag
        // false and asks it.
        for (brindlex::Printer* printer : connection.printers()) {
            canPrint = canPrint || printer->canPrint();
        }
        if (!canPrint) {
            content->addWidget(whiteLabel(tr("Which Vantrell will you be using today?"), body));
            auto* chooser = new brindlex::MachineComboBox(connection, body);
            chooser->toggleArchetypes(true);
            chooser->setToolTip(tr("You can change this at any time from the \"Vantrells\" menu"));
            content->addWidget(chooser);
            // Stored last: if a runtime_error interrupts the block, the pointer stays null, the
            // panel is still completed and close() selects nothing.
            d->chooser = chooser;
        }
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
    const QString tutorialFirst = tr("If you're new to Loomstead, check out our tutorial to");
    QLabel* tutorial = whiteLabel(tutorialFirst + tr(" jumpstart your 3D printing career."), body);
    // Keeps the label at least as wide as the first part of the sentence, so that part isn't
    // wrapped by a narrower panel.
    tutorial->setMinimumWidth(QFontMetrics(tutorial->font()).boundingRect(tutorialFirst).width());
    content->addWidget(tutorial);
    content->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    auto* tutorialButton = new QPushButton(tr("&View Tutorial"), body);
    tutorialButton->setToolTip(tr("Open tutorial in a browser"));
    auto* startButton = new QPushButton(tr("&Let's Get Started!"), body);
    startButton->setToolTip(tr("Continue on to Loomstead"));
    startButton->setDefault(true);
    buttons->addWidget(tutorialButton);
    buttons->addWidget(startButton);
    content->addLayout(buttons);

    startButton->setFocus();

    auto* closeAction = new QAction(tr("Close first-run message"), this);
    // Qt treats the main Return key and the keypad's Enter as two keys, so both are listed.
    closeAction->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    auto* hideAction = new QAction(tr("Hide"), this);
    hideAction->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* action : {closeAction, hideAction}) {
        // A shortcut works only once its action has been added to a widget.
        addAction(action);
        // Escape thus also takes over the machine shown in the chooser; it is not a cancel. This
        // close() hides QWidget::close(), which isn't virtual, so a call through a QWidget pointer
        // runs the other one.
        connect(action, &QAction::triggered, this, &FirstRunMessage::close);
    }

    connect(tutorialButton, &QPushButton::clicked, this, &FirstRunMessage::tutorialButtonClicked);
    connect(startButton, &QPushButton::clicked, this, &FirstRunMessage::close);
    connect(this, &TranslucentPanel::closeClicked, this, &FirstRunMessage::close);
}

FirstRunMessage::~FirstRunMessage() = default;

brindlex::MachineComboBox* FirstRunMessage::chooser() const { return d->chooser; }

void FirstRunMessage::tutorialButtonClicked() { openUrl(QString::fromLatin1(kTutorialUrl)); }

void FirstRunMessage::close() {
    // Only hidden, not deleted, so the chooser can still be read below and by callers afterwards.
    hide();
    if (d->chooser != nullptr) {
        // No machine chosen leaves the current selection as it was.
        if (brindlex::Printer* printer = d->chooser->machine()) {
            d->selection->select(printer);
        }
    }
}
