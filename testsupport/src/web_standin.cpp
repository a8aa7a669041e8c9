#include <testsupport/web_standin.h>

#include <utility>

namespace testsupport {

WebStandin::WebStandin(gallerion_standin::Scenario scenario, const std::string& catalogueFolder)
    : folder_("suite-web-standin"),
      authority_(gallerion_standin::makeTestAuthority(folder_.filePath("authority"))) {
    gallerion_standin::Server::Options options;
    options.authority = authority_;
    options.catalogueFolder = catalogueFolder;
    server_ = std::make_unique<gallerion_standin::Server>(std::move(scenario), std::move(options));
}

WebStandin::~WebStandin() = default;

}  // namespace testsupport
