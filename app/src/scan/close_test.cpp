/*
 * Runs the quit question and allows the close only on result 1; 0 and any unexpected result keep
 * the window open.
 */
#include "scan/close_test.h"

#include <brindlex-ui/core/messages.h>

#include <brindlex/log.h>

namespace Scan {

bool CloseTest::allowClose(QWidget* const parent) {
    const int result = message::QuitVelmarineBeforeSaving(parent).exec();
    if (result == 1) return true;
    if (result != 0) {
        BRINDLEX_LOG_ERROR << "Invalid result from QuitVelmarineBeforeSaving" << std::endl;
    }
    return false;
}

}  // namespace Scan
