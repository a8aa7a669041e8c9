#pragma once

#include <brindlex-ui/core/file_filter.h>

#include <QString>
#include <QStringList>

namespace brindlex {

// What a file dialog answered. Test `canceled` first: a canceled result
// holds one empty path and the filter "invalid".
class FileChooserResult {
public:
    FileChooserResult();
    FileChooserResult(const QString& path, const FileFilter& filter);
    FileChooserResult(const QStringList& paths, const FileFilter& filter);

    QStringList paths;
    FileFilter filter;
    bool canceled;
};

}  // namespace brindlex
