#pragma once

#include <view/close_handler.h>

class QWidget;

namespace Scan {

// The question a window asks before it closes while a scan is not yet
// saved: "&Quit" lets it close, "&Cancel" keeps it open.
class CloseTest : public CloseHandler::Test {
public:
    bool allowClose(QWidget* const parent) override;
};

}  // namespace Scan
