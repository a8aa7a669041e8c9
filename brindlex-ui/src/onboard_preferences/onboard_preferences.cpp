#include "brindlex-ui/onboard_preferences/onboard_preferences.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/util/firmware_version_text.h"
#include "util/ui_log.h"

#include <stdexcept>

namespace brindlex {
namespace ui {

OnboardPreferences* OnboardPreferences::create(BrindlexQt& connection, Printer* const printer,
                                               QWidget* const parent) {
    if (printer == nullptr) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Null machine"));
        message::OnboardPreferencesPrinterNotConnected(parent).exec();
        return nullptr;
    }
    const QString firmware = firmwareVersionToQString(printer->firmwareVersion());
    if (!printer->canPrint()) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Archetype machine"));
        message::OnboardPreferencesPrinterNotConnected(parent).exec();
        return nullptr;
    }
    try {
        connection.readEeprom(printer);
        return new OnboardPreferences(connection, printer, parent);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        message::OnboardPreferencesGenericError(firmware, parent).exec();
        return nullptr;
    }
}

OnboardPreferences::OnboardPreferences(BrindlexQt&, Printer* printer, QWidget* parent)
    : QDialog(parent) {
    QString title = tr("Onboard Preferences");
    if (printer != nullptr) {
        title += QStringLiteral(" - ") + QString::fromStdString(printer->displayName());
    }
    setWindowTitle(title);
}

OnboardPreferences::~OnboardPreferences() = default;

}  // namespace ui
}  // namespace brindlex
