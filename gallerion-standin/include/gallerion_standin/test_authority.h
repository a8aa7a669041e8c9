#pragma once

#include <string>

namespace gallerion_standin {

// Paths of the files of a test certificate authority.
struct AuthorityFiles {
    std::string caCertificate, serverCertificate, serverKey;
};

// A new certificate authority (its key lives only in memory and is never
// written) and a server certificate it signs for DNS "localhost" and IP
// 127.0.0.1, written to `folder` (made when missing) as "ca.pem", "server.pem"
// and "server-key.pem" (0600). Every call makes a different authority.
// Throws std::runtime_error when the files cannot be made.
AuthorityFiles makeTestAuthority(const std::string& folder);

// The files a folder holds when makeTestAuthority wrote them there.
AuthorityFiles authorityFilesIn(const std::string& folder);

}  // namespace gallerion_standin
