#pragma once

#include <QString>

namespace brindlex {
class FileFilterList;
}

// Names and file choices the scanner program shows in several places.
namespace Scan {

// "Loomstead for Velmarine", translated: the window title and the name in
// the sign-in and welcome dialogs.
QString applicationName();

// The maker's support page for the scanner, opened by the help menu and the
// support links.
QString supportPageAddress();

// Open dialogs of point clouds: "XYZ Point Cloud" (.xyz).
brindlex::FileFilterList pointCloudFileFilters();

// Loading and saving calibration files: "Velmarine calibration" (.yml).
brindlex::FileFilterList calibrationFileFilters();

}  // namespace Scan
