/*
 * Passes the notification's params unchanged to the client's printerUpdated, checking nothing on
 * the way.
 */
#include "notifications/printer_added_method.h"

#include "brindlex_private.h"

namespace brindlex {

PrinterAddedMethod::PrinterAddedMethod(BrindlexPrivate* client) : client_(client) {}

void PrinterAddedMethod::invoke(const Json::Value& params) { client_->printerUpdated(params); }

}  // namespace brindlex
