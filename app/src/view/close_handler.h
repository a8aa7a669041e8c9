#pragma once

#include <memory>
#include <vector>

class QWidget;

// The questions a window asks before it closes, asked in the order they
// were added. The handler does not own its tests: whoever adds one keeps it
// alive, and a test that has gone since is skipped.
class CloseHandler {
public:
    class Test {
    public:
        virtual ~Test();
        // True allows the close. `parent` is the window being closed, the
        // parent of any question the test asks.
        virtual bool allowClose(QWidget* const parent) = 0;
    };

    // The same test may be added twice; it is then asked twice.
    void add(std::weak_ptr<Test> test);
    // Asks the live tests in turn; the first refusal ends the walk and
    // refuses the close. No tests, or none left, allows it.
    bool allowClose(QWidget* parent);

private:
    std::vector<std::weak_ptr<Test>> tests_;
};
