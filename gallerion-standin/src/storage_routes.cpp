// The object storage that takes the files of things: multipart forms posted
// to "/", answered with a redirect to the form's "success_action_redirect".
// A form whose "key" an upload intent of the API gave is checked against it.

#include "server_private.h"

namespace gallerion_standin {

void Server::Private::storage(Call& call, httplib::Response& response) {
    if (call.path != "/" || call.request.method != "POST") {
        response.status = call.path == "/" ? 405 : 404;
        response.set_content(call.path == "/" ? "Method Not Allowed\n" : "Not Found\n",
                             "text/plain");
        return;
    }
    if (!call.upload) {
        response.status = 400;
        response.set_content("An upload is a multipart/form-data form.\n", "text/plain");
        return;
    }
    // A form for a file the API announced must carry what the announcement
    // gave it, and the file.
    std::string refusal;
    if (!things.takeUpload(*call.upload, refusal)) {
        response.status = 403;
        response.set_content(
            "<Error><Code>AccessDenied</Code><Message>" + refusal + "</Message></Error>\n",
            "application/xml");
        return;
    }
    const auto redirect = call.upload->fields.find("success_action_redirect");
    if (redirect != call.upload->fields.end() && !redirect->second.empty()) {
        response.set_redirect(redirect->second, 303);
    } else {
        response.status = 204;
    }
}

}  // namespace gallerion_standin
