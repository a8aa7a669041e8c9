#pragma once

#include <simscanner/scene.h>

#include <string>

namespace standin {

// What calibrating a scanner finds, in the camera's frame (x right, y down,
// z forward, millimetres): the camera's intrinsics, the turntable's axis
// and the two laser planes. Written to and read from "Velmarine
// calibration" files, YAML of this form (a value is a number, a quoted text
// or a list of numbers in brackets; "#" starts a comment):
//   # Velmarine calibration
//   format: "Velmarine calibration"
//   version: 1
//   machine_name: "23C1:B404:VM0001"
//   image_width: 1280
//   image_height: 960
//   camera_matrix: [fx, 0, cx, 0, fy, cy, 0, 0, 1]
//   distortion_coefficients: [k1, k2, p1, p2, k3]
//   turntable_origin: [x, y, z]       the turntable's top on its axis
//   turntable_axis: [x, y, z]         upward, of unit length
//   right_laser_plane: [a, b, c, d]   the points p with a·x + b·y + c·z = d
//   left_laser_plane: [a, b, c, d]
struct ScannerCalibration {
    int width = 0;
    int height = 0;
    double cameraMatrix[9] = {};
    double distortion[5] = {};
    double turntableOrigin[3] = {};
    double turntableAxis[3] = {};
    double rightLaser[4] = {};
    double leftLaser[4] = {};

    // The parts of the scanner as calibrating it measures them.
    static ScannerCalibration measured(const simscanner::Scene& scene);
    // Replaces one part with the same part of another calibration.
    void takeCamera(const ScannerCalibration& other);
    void takeTurntable(const ScannerCalibration& other);
    void takeLasers(const ScannerCalibration& other, int lasers);

    std::string toYaml(const std::string& machineName) const;
    // Throws std::invalid_argument saying what makes the text no
    // calibration file.
    static ScannerCalibration fromYaml(const std::string& text);
};

}  // namespace standin
