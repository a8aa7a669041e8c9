#include "web_client.h"

#include <gallerion_standin/server.h>
#include <gallerion_standin/test_authority.h>

#include <testsupport/temp_dir.h>
#include <testsupport/web_standin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using gallerion_standin::makeTestAuthority;
using gallerion_standin::Role;
using gallerion_standin::testing::trustingClient;

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(0, ::stat(path.c_str(), &info)) << path;
    return info.st_mode & 0777;
}

TEST(TestAuthority, WritesTwoCertificatesAndAnOwnerOnlyServerKeyButNotItsOwnKey) {
    testsupport::TempDir folder("webstandin-authority");
    const auto files = makeTestAuthority(folder.path());

    EXPECT_EQ(folder.filePath("ca.pem"), files.caCertificate);
    EXPECT_EQ(folder.filePath("server.pem"), files.serverCertificate);
    EXPECT_EQ(folder.filePath("server-key.pem"), files.serverKey);
    EXPECT_EQ((std::vector<std::string>{"ca.pem", "server-key.pem", "server.pem"}),
              folder.fileNames());
    EXPECT_EQ(0600u, modeOf(files.serverKey));
    // One key only, the server's: the authority's signing key stays in memory.
    const std::string all = testsupport::readFile(files.caCertificate) +
                            testsupport::readFile(files.serverCertificate) +
                            testsupport::readFile(files.serverKey);
    std::size_t keys = 0;
    for (auto at = all.find("PRIVATE KEY-----"); at != std::string::npos;
         at = all.find("PRIVATE KEY-----", at + 1)) {
        ++keys;
    }
    EXPECT_EQ(2u, keys) << "one BEGIN and one END line";
    EXPECT_NE(std::string::npos,
              testsupport::readFile(files.serverKey).find("-----BEGIN PRIVATE KEY-----"));
}

TEST(TestAuthority, EveryCallMakesAnotherAuthority) {
    testsupport::TempDir first("webstandin-authority");
    testsupport::TempDir second("webstandin-authority");
    const auto a = makeTestAuthority(first.path());
    const auto b = makeTestAuthority(second.path());
    EXPECT_NE(testsupport::readFile(a.caCertificate), testsupport::readFile(b.caCertificate));
    EXPECT_NE(testsupport::readFile(a.serverKey), testsupport::readFile(b.serverKey));
}

// A client that checks certificates reaches every server under both names the
// certificate carries, but only when it trusts that server's authority.
TEST(TestAuthority, ServersAreTrustedThroughTheirAuthorityOnly) {
    testsupport::WebStandin standin;
    testsupport::TempDir other("webstandin-authority");
    const auto stranger = makeTestAuthority(other.path());

    struct Case {
        Role role;
        const char* path;
    };
    for (const Case& c : {Case{Role::Site, "/login"}, Case{Role::Api, "/api/users/me"},
                          Case{Role::Catalogue, "/vtfw/list.json"}, Case{Role::Storage, "/"}}) {
        for (const char* host : {"127.0.0.1", "localhost"}) {
            SCOPED_TRACE(std::string(gallerion_standin::roleName(c.role)) + " on " + host);
            auto trusting =
                trustingClient(standin.caCertificatePath(), standin->port(c.role), host);
            const auto reply = trusting->Get(c.path);
            ASSERT_TRUE(reply) << httplib::to_string(reply.error());
            EXPECT_GT(reply->status, 0);

            auto distrusting = trustingClient(stranger.caCertificate, standin->port(c.role), host);
            const auto refused = distrusting->Get(c.path);
            EXPECT_FALSE(refused);
            EXPECT_EQ(httplib::Error::SSLServerVerification, refused.error());
        }
    }
    // The refused connections never got as far as a request.
    EXPECT_EQ(8u, standin->requests().size());
}

TEST(TestAuthority, TheAddressesNameTheHostTheCertificateIsFor) {
    testsupport::WebStandin standin;
    const std::string host = gallerion_standin::Server::host();
    const std::string https = "https://" + host + ":";
    EXPECT_EQ(https + std::to_string(standin->port(Role::Api)) + "/api/", standin->apiBaseUrl());
    EXPECT_EQ(https + std::to_string(standin->port(Role::Site)), standin->siteUrl());
    EXPECT_EQ(https + std::to_string(standin->port(Role::Storage)) + "/", standin->storageUrl());
    EXPECT_EQ(https + std::to_string(standin->port(Role::Catalogue)) + "/vtfw",
              standin->catalogueUrl());
    // Four servers, four ports.
    std::vector<int> ports{standin->port(Role::Api), standin->port(Role::Site),
                           standin->port(Role::Storage), standin->port(Role::Catalogue)};
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports.end(), std::adjacent_find(ports.begin(), ports.end()));
}

}  // namespace
