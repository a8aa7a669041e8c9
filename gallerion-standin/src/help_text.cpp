/*
 * Supplies the program's complete usage text as one string and leaves the printing to the caller.
 * The text is a fixed literal with nothing computed or filled in, so it does not follow changes
 * made elsewhere. It restates rules that other code enforces, among them the answers of the avatar
 * and catalogue routes and the form of client identifiers and secrets in a scenario file. Whoever
 * changes one of those has to change the wording here as well.
 */
#include <gallerion_standin/scenario.h>

#include <string>

namespace gallerion_standin {

// The raw literal runs from R"HELP( to the first )HELP" and takes everything between them as it
// stands. Quotation marks and parentheses therefore need no escaping, a backslash would be printed
// as a backslash, and spaces and line breaks in the source are part of the output. The text begins
// with "Usage:" without an empty line because it starts right after the opening parenthesis, and
// it ends with a line break because the closing mark has a line of its own. Placeholders such as
// "${api}" are plain characters here and reach the reader unchanged. Each call returns a new
// string.
std::string helpText() {
    return std::string(R"HELP(Usage: gallerion-standin [options]

A stand-in of the sharing service's web services and of the maker's firmware
catalogue, for running the programs and their tests on one machine: four
HTTPS servers on 127.0.0.1, each on a port the system picks. It runs until
SIGTERM or SIGINT.

Options:
  --scenario FILE   users, OAuth clients and API documents to serve (JSON,
                    below); without it: one user "maker" (password
                    "maker-password"), one test client and a category tree
                    of two levels ("categories" and "categories/NAME").
  --authority DIR   the test certificate authority: when DIR holds no
                    "ca.pem", a new authority is made there ("ca.pem",
                    "server.pem", "server-key.pem", the key readable by the
                    owner only; the authority's own key is never written);
                    otherwise the files in DIR are used again. Without this
                    option a new authority is made in a temporary folder that
                    is removed on exit.
  --catalogue DIR   the folder the catalogue serves (in place of the
                    scenario's "catalogue").
  -h, --help        this text.

What it serves:
  site       POST /login (form: submit, rememberme, username, password):
               the right name and password: 302 to "/" with the session
               cookie "sessionid" (Set-Cookie, Path=/; Secure; HttpOnly);
               otherwise 200 with the login page and an error text.
             GET /login/oauth/authorize?client_id=ID with the session cookie
               in a Cookie header: 302 to the client's redirect address
               followed by "?code=CODE"; without a live session or for an
               unknown client: 302 to "/login".
             POST /login/oauth/access_token (form: client_id, client_secret,
               code): 200 "access_token=TOKEN&token_type=bearer"; a wrong
               client, secret or code (each code serves once): 401.
             GET /img/avatars/NAME.png: the user's picture (a 48 x 48 PNG;
               404 for an unknown user).
  api        below "/api/", each request with "Authorization: Bearer TOKEN"
               (else 401 {"error": ...}): GET users/me (the token's user),
               GET users/NAME (404 for an unknown user), and GET of each of
               the scenario's documents at its path.
             Things (JSON bodies; 400 for a body that is no JSON or has a
               member of the wrong type, 404 for an unknown thing):
               POST things/ (the metadata: "name", "license", "category",
               "description", "tags") creates a thing: 201 with its record,
               whose "id" is its number; GET, PATCH (the members to change)
               and DELETE things/ID; POST things/ID/publish.
             POST things/ID/files ({"filename": NAME}) announces a file:
               {"action": the storage's address, "fields": the nine form
               fields to post there, "success_action_redirect" the
               confirmation address things/ID/files/FILE/uploaded}; a POST
               of that address after the upload adds the file to the thing.
  storage    POST / with a multipart/form-data form: 303 to the form's
               "success_action_redirect" when it has one, else 204. A form
               whose "key" a file announcement gave must carry every field
               of that announcement unchanged and the file as its last part
               (named "file", with a file name), else 403.
  catalogue  GET /vtfw/PATH: the file PATH below the catalogue folder (404
               when missing; 403 for "..", empty parts or absolute paths).

Lines printed on standard output, each flushed, in this order:
  api URL                 the API base address (ends with "/")
  site URL                the web site's address (no "/" at the end)
  storage URL             where upload forms are posted
  catalogue URL           the catalogue's address (ends with "/vtfw")
  authority PATH          the authority's certificate (ca.pem) to trust
  client ID               the OAuth client identifier of the scenario's
                          first client
  client-secret-file PATH a file (mode 0600) holding that client's secret;
                          the secret itself is never printed
  ready                   all servers listen
Standard error gets one line per request: the server, the method, the path
and the status ("dropped" for a connection closed without an answer); no
header values of Authorization, Cookie or Set-Cookie and no bodies.

Scenario file (JSON; every member may be left out):
  {
    "users": [{"name": "maker", "password": "...",
               "record": {"id": 1001, "name": "maker", "full_name": "...",
                          "public_url": "...", "thumbnail": "...",
                          "bio": "...", "location": "...",
                          "registered": "2024-03-14T09:26:53+00:00",
                          "last_active": "2026-12-01T17:45:00+00:00",
                          "default_license": "cc", "email": "..."}}],
    "clients": [{"id": "<20 lowercase hex digits>",
                 "secret": "<32 lowercase hex digits>",
                 "redirect": "https://client.invalid/signed-in"}],
    "documents": {"categories": [...], "categories/tools": {...}},
    "catalogue": "folder (relative to the scenario file's folder)"
  }
A user without "record" gets a complete made-up one; a record is served as
it stands. The file's "documents", when given, replace the default ones. Texts in records and documents may hold "${api}", "${site}",
"${storage}" and "${catalogue}", replaced by the servers' addresses.
)HELP");
}

}  // namespace gallerion_standin
