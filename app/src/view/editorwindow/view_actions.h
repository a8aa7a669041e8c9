#pragma once

#include <memory>

class QWidget;

namespace Vantrell {
class EventHandler;
}

// The four camera-view actions of a 3D view, "Home View", "Top View",
// "Side View" and "Front View" on Ctrl+1 to Ctrl+4.
class ViewActions {
public:
    explicit ViewActions(Vantrell::EventHandler* eventHandler);
    ~ViewActions();
    ViewActions(const ViewActions&) = delete;
    ViewActions& operator=(const ViewActions&) = delete;

    // Adds the four actions to the widget (a menu, say) in the order above.
    void addToMenu(QWidget* widget);
    void setEnabled(bool enabled);

private:
    class Private;
    std::unique_ptr<Private> d;
};
