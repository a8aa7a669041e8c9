#pragma once

#include <brindlex/scan_point.h>

#include <QString>

#include <vector>

namespace Scan {

// Reads the point-cloud text files the background service writes (".xyz"):
// UTF-8 lines of six numbers separated by single spaces, position x, y, z
// then normal x, y, z. Lines end with "\n" or "\r\n"; blank lines (nothing
// or only white space) are skipped. A field that is not a number reads as
// 0, as QString::toFloat gives it. The points come in file order.
//
// Throws std::runtime_error "Failed to open XYZ file" when the file cannot
// be read, and "Failed to parse: <line> (line <number>)" for the first line
// that does not hold exactly six fields; no points are returned then.
//
// The file is read in blocks, parsed on a few threads at once; it is never
// held whole in memory, so reading takes little more than the points' own
// size.
std::vector<brindlex::ScanPoint> readXyzPoints(const QString& path);

}  // namespace Scan
