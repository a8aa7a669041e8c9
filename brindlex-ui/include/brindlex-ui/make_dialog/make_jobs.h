#pragma once

#include <brindlex-ui/core/file_filter.h>

#include <brindlex/machine_name.h>
#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <QString>

#include <list>
#include <string>
#include <vector>

// The service jobs the make dialogs start, and the helpers of their exports.
// GUI thread only; the service calls wait for the service's answer.
namespace brindlex {

class BrindlexQt;
class Setting;

// True when the service knows a printer that can print; false otherwise and
// on any error (logged).
bool testForPhysicalMachines(BrindlexQt& brindlex);

// Prints the input on the printer. Throws std::runtime_error "Make failed:
// printer is an archetype" for a printer that cannot print, and what the
// service call throws.
void startPrint(BrindlexQt& brindlex, const Printer* printer,
                const SlicerConfiguration& configuration, std::vector<std::string> materials,
                const QString& input, bool hasStartEnd);

// Exports the input for the machine into a new folder of ours and has the
// export job mover place the result at `destination` when the job ends.
void exportToFile(BrindlexQt& brindlex, const MachineName& machine,
                  const SlicerConfiguration& configuration, std::vector<std::string> materials,
                  const QString& input, const QString& destination, bool hasStartEnd);

// Starts the export job that fits the destination's suffix (x3g, s3g or
// gcode, in any letter case) writing to `output`; returns its id. Throws
// std::runtime_error "Export failed: invalid suffix <suffix>" for any other.
int startExport(BrindlexQt& brindlex, const MachineName& machine,
                const SlicerConfiguration& configuration, std::vector<std::string> materials,
                const QString& input, const QString& destination, const QString& output,
                bool hasStartEnd);

// Slices the input into `output`; hasStartEnd is passed on as the service's
// has-start/end flag. Returns the job id.
int startSlice(BrindlexQt& brindlex, MachineName machine, const SlicerConfiguration& configuration,
               std::vector<std::string> materials, const QString& input, const QString& output,
               bool hasStartEnd);

// A path for the service's output: the file name in a new managed temporary
// folder, created empty and readable and writable by its owner only.
QString makeExportOutputPath(const QString& fileName);

// The filter whose dialog text the setting holds, else the first one. Throws
// std::runtime_error "Empty filters" for an empty list.
FileFilter defaultExportFilter(const Setting& exportFilterString,
                               const std::list<FileFilter>& filters);

}  // namespace brindlex
