#pragma once

#include "widgets/popout.h"

// The camera tool's popout: buttons for the views from the top, the side
// and the front, and "Reset View" for the home view.
class ViewPopout : public Popout {
    Q_OBJECT
public:
    explicit ViewPopout(QWidget* parent);
    ~ViewPopout() override;

signals:
    void viewFromTop();
    void viewFromSide();
    void viewFromFront();
    void viewFromHome();
};
