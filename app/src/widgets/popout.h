#pragma once

#include "widgets/translucent_panel.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

// A tool's panel beside the 3D view: a title left of the close button, then
// either the controls page or a page with a message (such as "nothing
// selected"), and a footer row of buttons that stays usable on both pages.
// Subclasses add their controls to contentLayout and their bottom buttons
// to buttonLayout.
class Popout : public TranslucentPanel {
    Q_OBJECT
public:
    Popout(const QString& title, QWidget* parent);
    ~Popout() override;

public slots:
    // Shows the controls page and enables the content.
    void enable();
    // Shows the message page with the text and disables the content; the
    // footer stays enabled.
    void disable(QString message);
    void setEnabledness(bool enabled, QString message);

protected:
    QStackedWidget* stack;
    // Layout of the controls page.
    QVBoxLayout* contentLayout;
    // Layout of the footer widget.
    QHBoxLayout* buttonLayout;
    QLabel* messageLabel;
    const int messageIndex = 0;
    const int controlsIndex = 1;
};

// A new label without parent showing the picture at the path; a missing
// picture gives an empty label.
QLabel* pixmapLabel(const QString& path);
