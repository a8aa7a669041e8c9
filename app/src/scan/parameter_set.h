#pragma once

#include <brindlex/methods/mesh_reconstruct_point_cloud.h>
#include <brindlex/methods/point_cloud_coarse_alignment.h>
#include <brindlex/methods/point_cloud_fine_alignment.h>
#include <brindlex/methods/point_cloud_process.h>
#include <brindlex/methods/scan.h>

namespace Scan {

// The arguments of the scanner's service methods as a scan sends them: the
// defaults of scanning, point-cloud processing, alignment and
// reconstruction, and the threshold and exposure the user may set in place
// of the preset's (the "Scan Parameters" dialog). The flows copy a member,
// fill in their ids and the values of the scan at hand and send the copy;
// only the three override fields change while the program runs.
struct ParameterSet {
    ParameterSet();

    brindlex::methods::scan::Parameters scan;
    brindlex::methods::point_cloud_process::Parameters process;
    brindlex::methods::point_cloud_fine_alignment::Parameters fineAlignment;
    brindlex::methods::point_cloud_coarse_alignment::Parameters coarseAlignment;
    brindlex::methods::mesh_reconstruct_point_cloud::Parameters reconstruction;
    // Use the two values below instead of the preset's threshold and the
    // default exposure.
    bool overridePreset = false;
    float exposureOverride = 0.0f;
    int intensityThresholdOverride = 200;
};

}  // namespace Scan
