/*
 * Issues the create_calibrate_turntable_job request by packing a machine and two archive settings
 * into one JSON object for the asynchronous base class.
 */
#include "brindlex/methods/create_calibrate_turntable_job.h"

#include "brindlex/method_params.h"
#include "methods/method_json.h"

namespace brindlex {
namespace methods {

create_calibrate_turntable_job::create_calibrate_turntable_job()
    : AsynchronousMethod("create_calibrate_turntable_job") {}

// Archive images and archive path are separate entries, both converted by taggedJson. The
// machine's validity is not checked, so a default-constructed MachineName sends an empty name.
Json::Value create_calibrate_turntable_job::params(const MachineName& machine,
                                                   const ArchiveImages& archiveImages,
                                                   const ArchivePath& archivePath) {
    Json::Value json(Json::objectValue);
    json[params::kMachineName] = machine.name();
    json[params::kArchiveImages] = detail::taggedJson(archiveImages);
    json[params::kArchivePath] = detail::taggedJson(archivePath);
    return json;
}

void create_calibrate_turntable_job::invoke(JsonRpc& jsonRpc, const MachineName& machine,
                                            const ArchiveImages& archiveImages,
                                            const ArchivePath& archivePath) {
    AsynchronousMethod::invoke(jsonRpc, params(machine, archiveImages, archivePath));
}

}  // namespace methods
}  // namespace brindlex
