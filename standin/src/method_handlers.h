#pragma once

#include "method_catalogue.h"

// The handlers of the simulated service's methods, by area. Each is
// registered under its method name in the table of method_catalogue.cpp.
//
// A new method: write its handler in the file of its area (a new area gets
// a new *_methods.cpp), declare it here and add one row to that table. The
// params keys a call must carry come from the table shared with the client
// (brindlex/method_params.h); the handler reads them with the checks of
// request_params.h, so a mistyped param is an InvalidParamsError naming the
// key. What the service keeps between calls, and the operations on it, go
// into ServiceModel; what a test may start it with goes into Scenario
// (read in scenario.cpp, documented in help_text.cpp).
namespace standin::methods {

// Handshake and records (core_methods.cpp).
Json::Value hello(ServiceModel& service, const MethodCall& call);
Json::Value getports(ServiceModel& service, const MethodCall& call);
Json::Value getprinters(ServiceModel& service, const MethodCall& call);
Json::Value connect(ServiceModel& service, const MethodCall& call);

// Jobs (job_methods.cpp).
Json::Value getjobs(ServiceModel& service, const MethodCall& call);
Json::Value canceljob(ServiceModel& service, const MethodCall& call);

// Printing, exports and slicer settings (slicing_methods.cpp).
Json::Value print(ServiceModel& service, const MethodCall& call);
Json::Value printToFile(ServiceModel& service, const MethodCall& call);
Json::Value slice(ServiceModel& service, const MethodCall& call);
Json::Value slicerConfigVersionCheck(ServiceModel& service, const MethodCall& call);
Json::Value upgradeSlicerConfig(ServiceModel& service, const MethodCall& call);

// Motion, heating and the machine's connection (machine_methods.cpp).
Json::Value home(ServiceModel& service, const MethodCall& call);
Json::Value quorCalibration(ServiceModel& service, const MethodCall& call);
Json::Value jog(ServiceModel& service, const MethodCall& call);
Json::Value setToolheadTemperature(ServiceModel& service, const MethodCall& call);
Json::Value disconnect(ServiceModel& service, const MethodCall& call);

// Onboard preferences (eeprom_methods.cpp).
Json::Value readEeprom(ServiceModel& service, const MethodCall& call);
Json::Value writeEeprom(ServiceModel& service, const MethodCall& call);
Json::Value resetEepromCompletely(ServiceModel& service, const MethodCall& call);

// Firmware (firmware_methods.cpp).
Json::Value getuploadablemachines(ServiceModel& service, const MethodCall& call);
Json::Value getmachineversions(ServiceModel& service, const MethodCall& call);
Json::Value downloadfirmware(ServiceModel& service, const MethodCall& call);
Json::Value uploadfirmware(ServiceModel& service, const MethodCall& call);

// Point clouds and meshes (cloud_methods.cpp).
Json::Value pointCloudCreate(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudDestroy(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudLoadFromId(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudCrop(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudSave(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudProcess(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudFineAlignment(ServiceModel& service, const MethodCall& call);
Json::Value pointCloudCoarseAlignment(ServiceModel& service, const MethodCall& call);
Json::Value meshCreate(ServiceModel& service, const MethodCall& call);
Json::Value meshDestroy(ServiceModel& service, const MethodCall& call);
Json::Value meshReconstructPointCloud(ServiceModel& service, const MethodCall& call);
Json::Value meshCopy(ServiceModel& service, const MethodCall& call);
Json::Value meshCutPlane(ServiceModel& service, const MethodCall& call);
Json::Value meshLoad(ServiceModel& service, const MethodCall& call);
Json::Value meshPlaceOnPlatform(ServiceModel& service, const MethodCall& call);
Json::Value meshSave(ServiceModel& service, const MethodCall& call);

// The scanner (scanner_methods.cpp).
Json::Value captureImage(ServiceModel& service, const MethodCall& call);
Json::Value saveCalibration(ServiceModel& service, const MethodCall& call);
Json::Value loadCalibration(ServiceModel& service, const MethodCall& call);
Json::Value calibrateCamera(ServiceModel& service, const MethodCall& call);
Json::Value calibrateTurntable(ServiceModel& service, const MethodCall& call);
Json::Value calibrateLaser(ServiceModel& service, const MethodCall& call);
Json::Value cameraDevicePath(ServiceModel& service, const MethodCall& call);
Json::Value loadScannerName(ServiceModel& service, const MethodCall& call);
Json::Value saveScannerName(ServiceModel& service, const MethodCall& call);
Json::Value scannerVersion(ServiceModel& service, const MethodCall& call);
Json::Value setEnabledLasers(ServiceModel& service, const MethodCall& call);
Json::Value readUserCalibration(ServiceModel& service, const MethodCall& call);
Json::Value writeUserCalibration(ServiceModel& service, const MethodCall& call);
Json::Value invalidateUserCalibration(ServiceModel& service, const MethodCall& call);
Json::Value connectToPort(ServiceModel& service, const MethodCall& call);
Json::Value scan(ServiceModel& service, const MethodCall& call);
Json::Value createCalibrateCameraJob(ServiceModel& service, const MethodCall& call);
Json::Value createCalibrateTurntableJob(ServiceModel& service, const MethodCall& call);

}  // namespace standin::methods
