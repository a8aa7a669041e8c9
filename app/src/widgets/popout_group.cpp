/*
 * Ties each tool's action to its button and its popout, and decides on every trigger whether a
 * popout is open afterwards. The action is the key to both maps, and the action group sends every
 * trigger to togglePopout(). Two things make up the state: the current action, kept here, and
 * whether a popout is shown, which is asked of the holder and not stored twice.
 */
#include "widgets/popout_group.h"

#include "widgets/layered_button.h"
#include "widgets/popout.h"
#include "widgets/popout_holder.h"

#include <brindlex/log.h>

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMap>
#include <QVBoxLayout>

class PopoutGroup::Private {
public:
    QMap<QAction*, LayeredButton*> buttons;
    QMap<QAction*, Popout*> popouts;
    QAction* currentAction = nullptr;
    QVBoxLayout* buttonColumn = nullptr;
    PopoutHolder* holder = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QActionGroup* actionGroup = nullptr;
};

PopoutGroup::PopoutGroup(QWidget* parent) : QFrame(parent), d(std::make_unique<Private>()) {
    d->buttonColumn = new QVBoxLayout;
    d->holder = new PopoutHolder(this);
    d->buttonGroup = new QButtonGroup(this);
    d->actionGroup = new QActionGroup(this);

    QPalette whiteText = palette();
    whiteText.setBrush(QPalette::All, QPalette::WindowText,
                       QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern));
    setPalette(whiteText);

    connect(d->actionGroup, &QActionGroup::triggered, this, &PopoutGroup::togglePopout);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addLayout(d->buttonColumn, 0);
    row->addWidget(d->holder, 0);
    row->setContentsMargins(9, 9, 9, 9);

    d->buttonColumn->setAlignment(Qt::AlignTop);
    d->buttonColumn->setSpacing(9);
    d->buttonColumn->setContentsMargins(0, 3, 0, 0);

    // An exclusive group keeps its checked action checked when it is triggered again, yet still
    // emits triggered(), so a second trigger can reach togglePopout() and close the popout.
    d->actionGroup->setExclusive(true);
    setWindowOpacity(0.999);
    setAttribute(Qt::WA_NoSystemBackground);
}

PopoutGroup::~PopoutGroup() = default;

void PopoutGroup::addPopout(LayeredButton* button, Popout* popout, QAction* action) {
    d->buttons[action] = button;
    d->popouts[action] = popout;
    d->buttonColumn->addWidget(button, 0);
    d->holder->pages()->addWidget(popout);
    // The close button hides the popout without changing currentAction, so the next trigger of the
    // same action opens it again.
    connect(popout, &TranslucentPanel::closeClicked, d->holder, &PopoutHolder::hide);
    button->show();
    d->buttonGroup->addButton(button);
    d->actionGroup->addAction(action);
    button->setAlignments(Qt::AlignLeft | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignTop);
    if (!d->currentAction) {
        d->currentAction = action;
    }
}

// A popout is open afterwards when exactly one of two things holds: the action is the current one,
// or a popout was shown. Current and shown closes it; current and hidden opens it; another action
// while shown switches to that popout; another action while hidden just becomes current.
void PopoutGroup::togglePopout(QAction* action) {
    // Must be read before hide(), which changes the answer.
    const bool wasShown = d->holder->isPopoutShown();
    d->holder->hide();
    if ((action == d->currentAction) != wasShown) {
        if (Popout* popout = d->popouts.value(action)) {
            d->holder->pages()->setCurrentWidget(popout);
        }
        d->holder->show();
    }
    // Set last, because the test above compares with the previous current action.
    d->currentAction = action;
}

void PopoutGroup::toggleActionEnabled(QAction* action) {
    LayeredButton* button = d->buttons.value(action);
    if (!button) {
        BRINDLEX_LOG_ERROR << std::endl;
        return;
    }
    // togglePopout() closes here only if the action is the current one; for another action it
    // would open a popout. The checked button stands for the current action, which relies on the
    // owner keeping buttons and actions in step.
    if (!action->isEnabled() && button->isChecked() && d->holder->isPopoutShown()) {
        togglePopout(action);
    }
    button->setVisible(action->isEnabled());
}

PopoutHolder* PopoutGroup::holder() const { return d->holder; }

QAction* PopoutGroup::currentAction() const { return d->currentAction; }
