/*
 * Starts print, export and slice jobs on the BrindlexQt service and provides helpers for the paths
 * and file filters that exports use. An export is written to the managed temporary folder first:
 * exportToFile() prepares that path, startExport() picks the service call by the destination's
 * suffix, and the job id then goes to ExportJobMover together with both paths. Requests that
 * cannot be served are refused with std::runtime_error, so callers need to catch it.
 */
#include "brindlex-ui/make_dialog/make_jobs.h"

#include "brindlex-ui/core/temporary_dir.h"
#include "brindlex-ui/make_dialog/export_job_mover.h"
#include "brindlex-ui/make_dialog/setting.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace brindlex {

// True as soon as one printer can print. An exception while listing them is logged and gives the
// same false as finding none.
bool testForPhysicalMachines(BrindlexQt& brindlex) {
    try {
        for (const Printer* printer : brindlex.printers()) {
            if (printer->canPrint()) return true;
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromStdString(e.what()));
    }
    return false;
}

void startPrint(BrindlexQt& brindlex, const Printer* printer,
                const SlicerConfiguration& configuration, std::vector<std::string> materials,
                const QString& input, bool hasStartEnd) {
    // Checked before the service is called, so an archetype never gets a job.
    if (!printer->canPrint()) throw std::runtime_error("Make failed: printer is an archetype");
    // The job is followed through the service's job notifications.
    brindlex.print(printer->key(), input.toStdString(), configuration, materials, hasStartEnd);
}

void exportToFile(BrindlexQt& brindlex, const MachineName& machine,
                  const SlicerConfiguration& configuration, std::vector<std::string> materials,
                  const QString& input, const QString& destination, bool hasStartEnd) {
    // Only the file name of the destination is used: /home/me/part.x3g is first written as
    // part.x3g in the managed folder.
    const QString output = makeExportOutputPath(QFileInfo(destination).fileName());
    const int id = startExport(brindlex, machine, configuration, std::move(materials), input,
                               destination, output, hasStartEnd);
    // Reached only if startExport() returned an id; when it throws, nothing is registered with the
    // mover.
    ExportJobMover::instance(brindlex)->add(id, destination, output);
}

int startExport(BrindlexQt& brindlex, const MachineName& machine,
                const SlicerConfiguration& configuration, std::vector<std::string> materials,
                const QString& input, const QString& destination, const QString& output,
                bool hasStartEnd) {
    // suffix() takes what follows the last dot, so part.v2.X3G gives X3G, compared below as x3g.
    // The original spelling is kept for the error message.
    const QString suffix = QFileInfo(destination).suffix();
    // The file dialog's filters ignore letter case, and so does this.
    const QString type = suffix.toLower();
    if (type == QLatin1String("x3g") || type == QLatin1String("s3g")) {
        return brindlex.printToFile(machine, input.toStdString(), output.toStdString(),
                                    configuration, materials, hasStartEnd, type.toStdString());
    }
    if (type == QLatin1String("gcode")) {
        return brindlex.slice(machine, input.toStdString(), output.toStdString(), configuration,
                              materials, !hasStartEnd);
    }
    throw std::runtime_error("Export failed: invalid suffix " + suffix.toStdString());
}

int startSlice(BrindlexQt& brindlex, MachineName machine, const SlicerConfiguration& configuration,
               std::vector<std::string> materials, const QString& input, const QString& output,
               bool hasStartEnd) {
    return brindlex.slice(machine, input.toStdString(), output.toStdString(), configuration,
                          materials, hasStartEnd);
}

QString makeExportOutputPath(const QString& fileName) {
    const QString path = TemporaryDir::managedDir().absoluteFilePath(fileName);
    // Made empty beforehand, so a job that writes nothing leaves an empty
    // export. The service runs as the same user: nobody else needs access.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return path;
}

// Returns the filter whose dialog text equals the stored one exactly, otherwise the first in the
// list. An empty list has no such fallback and throws.
FileFilter defaultExportFilter(const Setting& exportFilterString,
                               const std::list<FileFilter>& filters) {
    if (filters.empty()) throw std::runtime_error("Empty filters");
    const QString stored = exportFilterString.readString(QString());
    for (const FileFilter& filter : filters) {
        if (filter.dialogFilter == stored) return filter;
    }
    return filters.front();
}

}  // namespace brindlex
