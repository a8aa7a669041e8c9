#pragma once

#include <QString>

namespace Scan {

// Copies the file at `source` to `destination`, replacing a file there in
// one step: the copy is written beside the destination and renamed over it
// only when complete, so the old file stays whole when anything fails. The
// error text, empty on success.
QString replaceFile(const QString& source, const QString& destination);

}  // namespace Scan
