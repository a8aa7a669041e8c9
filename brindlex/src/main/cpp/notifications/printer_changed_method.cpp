/*
 * Forwards the params unread to printerUpdated, so interpreting them is left to the client.
 */
#include "notifications/printer_changed_method.h"

#include "brindlex_private.h"

namespace brindlex {

PrinterChangedMethod::PrinterChangedMethod(BrindlexPrivate* client) : client_(client) {}

void PrinterChangedMethod::invoke(const Json::Value& params) { client_->printerUpdated(params); }

}  // namespace brindlex
