#pragma once

#include <brindlex-ui/core/file_filter.h>
#include <brindlex-ui/core/file_filter_list.h>
#include <zaziv/file_format.h>

#include <QString>

// The filters of the save dialog: the thing format first (the default), then
// every other format that can be written, in the library's order.
brindlex::FileFilterList saveFileFilterList();

// The format a chosen filter stands for: name equal to the filter's
// description and extension equal to its first suffix; the invalid format
// when none matches.
const LibZaziv::FileFormat* fileFormatFromName(const brindlex::FileFilter& filter);
// The format of that exact name; the invalid format when none has it.
const LibZaziv::FileFormat* fileFormatFromName(const QString& name);
