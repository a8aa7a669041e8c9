#pragma once

#include <QFrame>

#include <memory>

class LayeredButton;
class Popout;
class PopoutHolder;
class QAction;

// A column of tool buttons beside the place of their popouts. Each tool is
// a checkable button, a checkable action of the group's exclusive action
// group and a popout. The first trigger of another tool's action only makes
// it current; triggering the current action opens its popout or closes it;
// while a popout is open, triggering another action opens that one's
// popout instead. Texts in the popouts are white.
//
// The owner wires each button's clicked() to its action's trigger() and the
// action's triggered(bool) to the button's setChecked(bool).
class PopoutGroup : public QFrame {
    Q_OBJECT
public:
    explicit PopoutGroup(QWidget* parent);
    ~PopoutGroup() override;

    // Appends the button to the column and the popout to the holder; the
    // action joins the exclusive group. The first action added becomes the
    // current one. The popout's close button hides the holder.
    void addPopout(LayeredButton* button, Popout* popout, QAction* action);
    // Call whenever the action's enabled state may have changed: the button
    // shows exactly while the action is enabled, and disabling the current
    // tool closes its open popout. An action never added is logged as an
    // error.
    void toggleActionEnabled(QAction* action);

    PopoutHolder* holder() const;
    QAction* currentAction() const;

public slots:
    void togglePopout(QAction* action);

private:
    class Private;
    std::unique_ptr<Private> d;
};
