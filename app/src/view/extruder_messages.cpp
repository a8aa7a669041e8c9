/*
 * Puts up the extruder questions as modal message boxes and turns the pressed button into a result
 * code. Both entry points go through one helper that runs the box and frees it; bad input is
 * logged rather than passed on to the caller.
 */
#include "view/extruder_messages.h"

#include "core/preferences.h"
#include "util/desktop.h"

#include <brindlex-ui/core/messages.h>
#include <brindlex/log.h>

#include <memory>
#include <stdexcept>

// The header's extern declaration gives these const arrays external linkage; without that include
// they would be local to this file and other users would not link.
const char kTutorialUrl[] = "https://www.vantrell.example/loomstead/tutorial";
const char kDualExtrusionHelpUrl[] = "https://www.vantrell.example/loomstead/dual-extrusion";

namespace {

// Shows the message and returns its answer; its box goes with it.
template <typename MessageType>
int ask(MessageType&& message) {
    // Takes ownership before exec() runs, so the box is freed after the answer is read, and also
    // when exec() throws.
    const std::unique_ptr<brindlex::MessageBox> box(message.box);
    return static_cast<int>(message.exec());
}

}  // namespace

MessageIncompatibleExtruderResult showIncompatibleExtruderMessage(
    const brindlex::SlicerConfiguration::Extruder extruder, QWidget* parent) {
    BRINDLEX_LOG_INFO << "extruder: " << static_cast<int>(extruder) << std::endl;
    switch (static_cast<int>(extruder)) {
        case 0:
            // A plain cast: the message's button codes must stay equal to the enum's values.
            return static_cast<MessageIncompatibleExtruderResult>(
                ask(message::LeftExtrudeWithSingleExtruderPrinter(parent)));
        case 2:
            return static_cast<MessageIncompatibleExtruderResult>(
                ask(message::DualExtrudeWithSingleExtruderPrinter(parent)));
        case 1:
            BRINDLEX_LOG_ERROR << "Right extruder never incompatible" << std::endl;
            return MessageIncompatibleExtruderDontConvert;
        default:
            BRINDLEX_LOG_ERROR << "Invalid input" << std::endl;
            return MessageIncompatibleExtruderDontConvert;
    }
}

void showDualExtrusionHelp(Preferences* prefs, QWidget* parent) {
    try {
        if (prefs == nullptr) {
            // Thrown only to reach the handler below, so a null pointer ends as a log line and no
            // box.
            throw std::runtime_error("showDualExtrusionHelp nullptr prefs");
        }
        if (ask(message::DualExtrusionHelp(parent, prefs->settings())) ==
            message::DualExtrusionHelp::LearnMore) {
            openUrl(QString::fromLatin1(kDualExtrusionHelpUrl));
        }
    } catch (const std::runtime_error& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}
