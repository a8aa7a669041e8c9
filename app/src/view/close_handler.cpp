/*
 * Walks the tests until one refuses the close.
 */
#include "view/close_handler.h"

CloseHandler::Test::~Test() = default;

void CloseHandler::add(std::weak_ptr<Test> test) { tests_.push_back(std::move(test)); }

bool CloseHandler::allowClose(QWidget* parent) {
    for (const std::weak_ptr<Test>& entry : tests_) {
        // The locked pointer keeps the test alive while its question is open.
        const std::shared_ptr<Test> test = entry.lock();
        if (!test) continue;
        if (!test->allowClose(parent)) return false;
    }
    return true;
}
