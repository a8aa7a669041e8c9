#pragma once

#include "scanner_calibration.h"

#include <simscanner/laser_scan.h>
#include <simscanner/renderer.h>
#include <simscanner/scene.h>
#include <simscanner/scene_state.h>

#include <json/value.h>

#include <memory>
#include <string>

namespace standin {

// One desktop scanner plugged into the simulated service: what its memory
// holds (name, whether a user calibration is stored), its firmware, the
// lasers switched on, and the scene its camera sees. Keeps the scene's state
// file (simscanner::SceneState) current in a folder of its own, which it
// removes when it goes.
class SimulatedScanner {
public:
    // The record is a completed scenario scanner (Scenario::completeScanner);
    // `folder` is made for the scanner's files. Throws std::invalid_argument
    // when the object cannot be read and std::runtime_error when the files
    // cannot be written.
    SimulatedScanner(const Json::Value& record, const std::string& folder);
    ~SimulatedScanner();

    SimulatedScanner(const SimulatedScanner&) = delete;
    SimulatedScanner& operator=(const SimulatedScanner&) = delete;

    const std::string& portName() const { return portName_; }
    const std::string& machineName() const { return state_.machineName; }
    // The port record the service lists for it (label "Velmarine").
    Json::Value portRecord() const;

    bool connected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }

    // The name in the scanner's memory: at most kNameBytes bytes, no NUL.
    static constexpr std::size_t kNameBytes = 15;
    const std::string& name() const { return name_; }
    // Refuses (ServiceFault) a name the memory cannot keep.
    void setName(const std::string& name);

    // [major, minor, patch].
    const Json::Value& firmwareVersion() const { return firmware_; }

    // The user calibration in the scanner's memory, and the calibration the
    // service works with (what the scanner's parts measure until a stored
    // or loaded calibration replaces it).
    bool userCalibrationStored() const { return userCalibration_; }
    // The service takes up the stored calibration; false when none is.
    bool readStoredCalibration();
    void storeCalibration();
    void dropStoredCalibration() { userCalibration_ = false; }
    ScannerCalibration& calibration() { return calibration_; }
    // What calibrating the scanner's parts finds.
    ScannerCalibration measuredCalibration() const { return ScannerCalibration::measured(scene_); }

    int lasers() const { return state_.lasers; }
    void setLasers(int lasers);
    float turntableAngle() const { return state_.turntableAngle; }
    void setTurntableAngle(float degrees);
    float exposure() const { return state_.exposure; }
    void setExposure(float exposure);

    const simscanner::Scene& scene() const { return scene_; }
    // A picture of the camera with these lasers on (Lasers bits) and this
    // exposure (0 automatic, else 0 to 1), as the bytes of a PNG file. The
    // camera keeps the exposure.
    std::string captureImage(int lasers, float exposure);
    // What the scanner measures of its object in a scan: made on first use
    // and kept, the object staying the same.
    const simscanner::LaserScan& laserScan();

    // "synthetic:" and the absolute path of the scene's state file.
    std::string cameraDevicePath() const;

    // What a test sees of it (Server::scanners).
    Json::Value toJson() const;

private:
    void writeState();

    std::string portName_;
    std::string serial_;
    int vendorId_ = 0;
    int productId_ = 0;
    std::string name_;
    Json::Value firmware_;
    bool userCalibration_ = false;
    bool connected_ = false;
    std::string source_;
    std::string folder_;
    std::string statePath_;
    simscanner::SceneState state_;
    simscanner::Scene scene_;
    ScannerCalibration calibration_;
    ScannerCalibration stored_;
    simscanner::Renderer renderer_;
    simscanner::Image frame_;
    float scanNoise_ = 0;
    std::unique_ptr<simscanner::LaserScan> laserScan_;
};

}  // namespace standin
