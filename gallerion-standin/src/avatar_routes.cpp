// The users' pictures on the site, at the address of their records'
// "thumbnail": "/img/avatars/<name>.png".

#include "server_private.h"

#include <string>

namespace gallerion_standin {

namespace {

// A 48 x 48 PNG of one colour, rgb(215, 25, 31).
const char kAvatar[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
    "\x00\x00\x00\x30\x00\x00\x00\x30\x08\x02\x00\x00\x00\xd8\x60\x6e"
    "\xd0\x00\x00\x00\x3b\x49\x44\x41\x54\x78\xda\xed\xce\x31\x0d\x00"
    "\x00\x08\x03\xb0\xd9\xe0\xc2\xbf\x22\xec\xe0\x82\x70\x34\xa9\x80"
    "\x66\xaa\x5f\x89\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90"
    "\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90\x90\xd0\x9d\x05"
    "\x52\xaf\x87\x88\x36\x16\x4b\xf8\x00\x00\x00\x00\x49\x45\x4e\x44"
    "\xae\x42\x60\x82";

// This and the suffix below are arrays rather than pointers, so that sizeof gives their length
// plus the closing NUL; avatar() relies on that when it subtracts 1.
const char kAvatarFolder[] = "/img/avatars/";
const char kAvatarSuffix[] = ".png";

}  // namespace

// The strict size test asks for at least one character between folder (13 characters) and suffix
// (4), and so also keeps path.size() - suffix.size() from wrapping on a short path. It has to stay
// ahead of the two comparisons.
bool Server::Private::isAvatarPath(const std::string& path) {
    const std::string folder = kAvatarFolder;
    const std::string suffix = kAvatarSuffix;
    return path.size() > folder.size() + suffix.size() &&
           path.compare(0, folder.size(), folder) == 0 &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Expects a path that isAvatarPath() accepted; on a shorter one the length passed to substr would
// wrap. "/img/avatars/maker.png" has 22 characters, and 22 - 13 - 4 leaves the 5 of "maker".
void Server::Private::avatar(Call& call, httplib::Response& response) {
    const std::string name =
        call.path.substr(sizeof kAvatarFolder - 1, call.path.size() - (sizeof kAvatarFolder - 1) -
                                                       (sizeof kAvatarSuffix - 1));
    if (!scenario.findUser(name)) {
        response.status = 404;
        response.set_content("Not Found\n", "text/plain");
        return;
    }
    response.status = 200;
    // The picture holds NUL bytes, so its length is given explicitly; the 1 taken off is the
    // literal's own closing NUL. Known users all get this same picture.
    response.set_content(std::string(kAvatar, sizeof kAvatar - 1), "image/png");
}

}  // namespace gallerion_standin
