/*
 * Sends the params to printerUpdated as they are; the call itself carries no removal flag.
 */
#include "notifications/printer_removed_method.h"

#include "brindlex_private.h"

namespace brindlex {

PrinterRemovedMethod::PrinterRemovedMethod(BrindlexPrivate* client) : client_(client) {}

void PrinterRemovedMethod::invoke(const Json::Value& params) { client_->printerUpdated(params); }

}  // namespace brindlex
