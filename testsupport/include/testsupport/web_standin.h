#pragma once

#include <testsupport/temp_dir.h>

#include <gallerion_standin/scenario.h>
#include <gallerion_standin/server.h>
#include <gallerion_standin/test_authority.h>

#include <memory>
#include <string>

namespace testsupport {

// The stand-in of the sharing service's web services and of the firmware
// catalogue running inside the test program: a temporary folder holding a
// test certificate authority of its own and the four HTTPS servers it
// certifies. Runs from construction to destruction; the server's member
// functions are its test controls.
class WebStandin {
public:
    // catalogueFolder: what the catalogue serves (empty: the scenario's).
    explicit WebStandin(
        gallerion_standin::Scenario scenario = gallerion_standin::Scenario::defaults(),
        const std::string& catalogueFolder = {});
    ~WebStandin();
    WebStandin(const WebStandin&) = delete;
    WebStandin& operator=(const WebStandin&) = delete;

    gallerion_standin::Server& server() { return *server_; }
    gallerion_standin::Server* operator->() { return server_.get(); }

    // The authority's certificate: what a client trusts to reach the servers.
    std::string caCertificatePath() const { return authority_.caCertificate; }
    const gallerion_standin::AuthorityFiles& authority() const { return authority_; }
    // The temporary folder (the authority's files are in it).
    const TempDir& folder() const { return folder_; }

private:
    TempDir folder_;
    gallerion_standin::AuthorityFiles authority_;
    std::unique_ptr<gallerion_standin::Server> server_;
};

}  // namespace testsupport
