#pragma once

#include <brindlex-ui/methods/method_wrapper.h>
#include <brindlex/methods/downloadfirmware.h>

namespace brindlex::methods::qt {

// Downloads a firmware file: finished(path) with the downloaded file's path, or failed(). Its
// result: a text.
void deliverDownloadPath(DownloadFirmwareQObject& half, const Json::Value& result);
using DownloadFirmware = MethodWrapper<methods::downloadfirmware, deliverDownloadPath>;

}  // namespace brindlex::methods::qt
