/*
 * Builds the help text from one long literal and three parts that are filled in when it is called.
 * Markers in the literal are replaced by the list of service methods, the description of slicing
 * and the list of control methods. Both lists come from the catalogues, so a new entry shows up
 * without an edit here. The options, scenario members, error names and answer formats are plain
 * prose and have to be kept in step with the code by hand. Nothing is printed here; the caller
 * receives the finished string.
 */
#include <standin/scenario.h>

#include "method_catalogue.h"
#include "slicer_run.h"
#include "test_controls.h"

#include <algorithm>

namespace standin {

// Builds a new string on each call and keeps nothing between calls. Each list is first collected
// in a string of its own and then put in place in one step, so the long text is searched and
// shifted once for a whole list and not once for each entry.
std::string helpText() {
    // In this raw literal quotes and backslashes stand for themselves, and line breaks and spaces
    // reach the user as typed, so the indentation is layout. A source comment placed inside would
    // be printed too. The literal ends at the first closing parenthesis directly followed by a
    // double quote, so added examples must avoid that pair. The first two markers stand on lines
    // of their own and the third ends the text; renaming or moving one needs a matching change in
    // the replace calls below.
    std::string text = R"(Usage: brindlex-standin [options]

Stand-in of the background service for running and testing the suite on one
machine. Serves JSON-RPC 2.0 on the loopback interface only, simulates
machines, ports and jobs, and obeys test controls.

The wire is a plain byte stream each way, with no framing at all: requests,
notifications and batches are JSON documents sent back to back, and nothing
is needed between them (white space between documents is skipped). An object
or an array ends at its matching bracket, however the bytes are cut into
writes; anything else at the top level runs to the next line feed and is
answered as a parse error (or an invalid request). The stand-in writes each
reply and notification as compact JSON followed by a line feed, but a client
must count neither on that nor on the write boundaries (see --split-writes
and --merge-writes). One exchange, --> the bytes a client sends (here in one
write), <-- the documents that come back:

  --> {"jsonrpc":"2.0","method":"hello","id":1}{"jsonrpc":"2.0","method":"getjobs","id":2}
  <-- {"id":1,"jsonrpc":"2.0","result":{"service":"brindlex-standin","version":"1.0"}}
  <-- {"id":2,"jsonrpc":"2.0","result":[]}

Options:
  --socket ADDRESS        where to listen: tcp:HOST:PORT (HOST localhost or
                          127.0.0.1) or unix:PATH. Default: the environment
                          variable BRINDLEX_SOCKET, else tcp:localhost:9999.
                          Port 0 picks a free port.
  --port N                the same as --socket tcp:localhost:N
  --scenario FILE         start from this scenario (JSON, below)
  --answer METHOD=JSON    answer METHOD as JSON says (format under Answers);
                          may be repeated
  --refuse METHOD[=NAME]  answer METHOD with an error named NAME
                          (default RefusedByTestError); may be repeated
  --split-writes[=SEED]   cut every written document at random bytes
  --merge-writes=N        gather up to N documents into one write
  --drop-after-received=N close each connection when it receives its Nth
                          document (that one is logged, not answered)
  --drop-after-sent=N     close each connection after writing N documents
  --refuse-connections    start with nothing listening (see the control
                          method standin.refuse_connections)
  --request-log-size=N    keep the latest N requests for standin.requests
                          (default 10000); older ones give way
  --send-queue-limit=BYTES
                          drop a connection, with a line on standard error,
                          once more than BYTES wait to be sent to it (a
                          client that does not read); default 67108864
                          (64 MiB)
  -h, --help              show this text

Once listening it prints one line "listening on ADDRESS" (with the real port)
to standard output. It runs until interrupted (SIGINT or SIGTERM). A few
threads serve every connection; a new connection it has no resources for
(no file descriptor left) is closed at once, with a line on standard error,
and the others are served on.

Service methods (params: a JSON object carrying every key listed; a key
missing is an InvalidParamsError naming it):
@METHODS@
  print, jog, scan, the calibration jobs and the exports answer {"id"}, then
  send "jobadded" and "jobchanged" with growing progress until the job is
  STOPPED with conclusion ENDED (or FAILED, see settings); a machine that
  prints or jogs goes BUSY and back to IDLE ("machine_state_changed").
  "connect" sends "printeradded"; "canceljob" ends the job STOPPED/CANCELED.
  Tool temperatures move toward "toolhead_target_temperature" (target 0:
  the ambient temperature), sending "machine_temperature_changed".
  Files are written atomically; output paths must be absolute, in an
  existing folder. print, slice and print_to_file check the type of every
  param; a job whose input file cannot be read fails at its first step,
  its "failure" saying why.
@SLICER@
Error replies:
  {"jsonrpc": "2.0", "id": ID, "error": {"code": C, "message": M,
   "data": {"name": N, "exception": {"name": N, "message": M}}}}
  The error name N stands at both "data.name" and "data.exception.name".
  Codes: -32700 parse error, -32600 invalid request, -32601 method not found
  (MethodNotFoundError), -32602 invalid params (InvalidParamsError), -32000
  refusals of the service: UnknownPortError, UnknownMachineError,
  PrintQueuedException (machine busy printing), PrinterThreadNotIdleError
  (jog or firmware while busy), MachineStateException (onboard preferences
  of a machine that is busy or in a state but IDLE), UnknownJobError,
  JobNotRunningError, MissingEepromMapError, UnknownFirmwareVersionError,
  FirmwareFileNotFoundError, OutputFolderMissingError, FileWriteError,
  ConfigTooNewError, InvalidMeshIdError and InvalidPointCloudIdError (a null
  handle); of the scanners: NoUserCalibrationError (none stored),
  NameTooLongError (more than 15 bytes), InvalidNameError (a NUL character),
  InputFileNotFoundError, InvalidImageError (no PNG picture of the camera's
  frame size), InvalidCalibrationFileError.

Scenario file (every member optional; left out = default):
  {
    "settings": {
      "job_step_ms": 200,          time between two steps of a running job
      "job_progress_step": 20,     percent per step
      "job_outcome": "ENDED",      or "FAILED" (jobs end with a "failure")
      "temperature_step_ms": 1000, time between two temperature moves
      "temperature_step": 5,       degrees per move
      "ambient_temperature": 25,
      "first_job_id": 1,
      "slicer": "auto"             or "builtin": what slice writes (below)
    },
    "printers": [ printer, ... ],  default: one attached two-extruder machine
                                   "Bench Corvela 2X" on port COM3 and the
                                   machine profile "corvela_2"
    "ports": [ port, ... ],        default: COM3 and COM4, both on the
                                   connection whitelist; "connect" on COM4
                                   attaches "Spare Corvela 2"
    "jobs": [ job, ... ],          default: none; jobs not STOPPED advance
    "scanners": [ scanner, ... ],  default: none; desktop scanners plugged in
    "answers": { "METHOD": answer, ... },
    "eeprom_map": {"eeprom_map": {...}}  the onboard preferences every
                                   machine starts with (null: none);
                                   write_eeprom takes the values of every
                                   setting and refuses (InvalidParamsError)
                                   a map that lacks one or a value that does
                                   not fit its type code
  }
  printer: the service's printer object. "canPrint" (default true) false
    makes a machine profile (archetype), keyed by "profile_name"; an attached
    machine needs "name". Members left out are filled in: displayName,
    canPrint, canPrintToFile, numberOfToolheads (1), state ("IDLE", profiles
    "DISCONNECTED"), hasHeatedPlatform, machineNames, profile_name,
    build_volume [x, y, z], printerType, port_name, firmware_version (705 =
    7.5), temperature {"tools": {"0": t, "1": t}, "heated_platforms": [t]},
    toolhead_target_temperature [t, ...]. Members given are sent unchanged.
  port: {"name" (required), "label", "iserial", "vid", "pid" (default: the
    whitelisted USB ids of the Corvela 2),
    "driver_profiles": {"NAME": ["profile", ...]}, "printer": printer}
    "printer" is the machine that "connect" on this port attaches (default:
    a one-extruder machine named "Printer on NAME").
  job: {"id" (required), "name", "state" PENDING|RUNNING|STOPPED,
    "conclusion" null|ENDED|FAILED|CANCELED, "machine_name", "profile_name",
    "progress": {"name", "progress"}, "failure": {"exception", "code",
    "slicerlog"} or null, "type" (PRINT_JOB, ...)}

  scanner: {"port_name" (required), "serial" ("VM0001"), "vid" (9153 =
    0x23C1), "pid" (46084 = 0xB404), "name" ("Velmarine": the name in the scanner's memory,
    at most 15 bytes), "firmware_version" ([1, 5, 0]), "user_calibration"
    (true: the scanner stores a user calibration), "object" ("": a sample
    vase; else the path of an STL file or a thing archive, whose meshes are
    put on the turntable together), "frame_size" ([1280, 960]: the camera's
    frame in pixels), "frame_rate" (30), "scan_noise" (0.05: the standard
    deviation, in millimetres, of the error of a scanned point along the
    camera's line of sight)}
    Each scanner is listed as a port of its own labelled "Velmarine" with
    its vid, pid and serial ("iserial"). Its machine name is
    "VID:PID:serial" in hexadecimal, e.g. "23C1:B404:VM0001";
    connect_to_port on its port answers {"name": that machine name}, and
    from then on the scanner methods answer for it (before that, and for
    any other name, UnknownMachineError). A scenario built in code:
    Scenario::withScanner({...}).
    The camera: velmarine_camera_device_path answers "synthetic:" followed
    by the absolute path of a scene-state file that the stand-in keeps
    current, replacing it at once on every change:
      {"machine_name": "23C1:B404:VM0001",
       "object_path": "/.../object.stl",  binary STL standing on the
                                          turntable, centred on its axis
       "turntable_angle": 0.0,            degrees, counter-clockwise from above
       "lasers": 0,                       0 none, 1 right, 2 left, 3 both
       "frame_size": [1280, 960], "frame_rate": 30.0,
       "exposure": 0.0}                   0 automatic, else 0 to 1
    A program renders its live picture from it with the simscanner library,
    as the stand-in renders its captured images. The stand-in's files are
    removed when the scanner is unplugged and when the stand-in stops.
    Calibration: the service works with what the scanner's parts measure
    until read_user_calibration_from_eeprom takes up the stored one or
    loadcalibration a file's; write_user_calibration_to_eeprom stores it,
    velmarine_invalidate_user_calibration drops the stored one. Each
    calibration method and calibration job renews its part (camera,
    turntable, lasers). savecalibration writes, and loadcalibration reads,
    "Velmarine calibration" files (.yml), in the camera's frame (x right,
    y down, z forward; millimetres):
      # Velmarine calibration
      format: "Velmarine calibration"
      version: 1
      machine_name: "23C1:B404:VM0001"
      image_width: 1280
      image_height: 960
      camera_matrix: [fx, 0, cx, 0, fy, cy, 0, 0, 1]
      distortion_coefficients: [k1, k2, p1, p2, k3]
      turntable_origin: [x, y, z]      the turntable's top on its axis
      turntable_axis: [x, y, z]        upward
      right_laser_plane: [a, b, c, d]  the points with a x + b y + c z = d
      left_laser_plane: [a, b, c, d]
    A file that lacks a key, has another one, another format or version,
    or a value of the wrong kind is refused.

Answers (replace the simulated behaviour of one method):
  {"result": VALUE}                      reply with this result
  {"error": {"code": C, "message": M, "name": N, "data": {...}}}
                                         reply with this error
  {"silent": true}                       log the request, never reply
  {}                                     the normal behaviour
  optional with each: "delay_ms": N (answer and act N ms later),
  "times": N (only for the next N calls; default every call)

Control methods (JSON-RPC requests on the same socket; not logged):
@CONTROLS@)";
    // Each method takes three lines. One named m with keys a and b and result r gives "  m", then
    // "      params: a, b", then "      result: r", in the order of the catalogue.
    std::string methods;
    for (const auto& entry : methodCatalogue()) {
        methods += "  " + entry.method + "\n      params: ";
        // Without this a method that takes no keys would show an empty "params:" line. The loop
        // that follows then runs zero times, so nothing is added after the word.
        if (entry.keys.empty()) {
            methods += "(none)";
        }
        for (std::size_t i = 0; i < entry.keys.size(); ++i) {
            // The separator goes in front of each key but the first, so no comma is left over at
            // the end: the keys a, b and c give "a, b, c".
            methods += (i ? ", " : "") + entry.keys[i];
        }
        // The result text goes in as it stands. Unlike the help of the controls further down, it
        // is not split at line feeds, so a line feed inside it would make the rest start at the
        // left margin. The closing line feed ends the entry, and for the last method it also ends
        // the whole block.
        methods += "\n      result: " + entry.result + "\n";
    }
    // The 10 covers the nine characters of the marker and the line feed after it, since the list
    // brings its own final line feed; leaving the old one in would add a blank line. If the marker
    // is not found, find returns npos and replace throws std::out_of_range. Each search begins at
    // the top and so also passes through text inserted earlier, which means that a method entry
    // must not contain one of the markers still to be replaced.
    text.replace(text.find("@METHODS@\n"), 10, methods);
    // Here too the line feed goes with the marker, 8 + 1 = 9 characters. The description must
    // therefore end with a line feed of its own, or the heading "Error replies:" would be joined
    // to its last line.
    text.replace(text.find("@SLICER@\n"), 9, sliceDescription());

    // Each control on one line after its name, the description going on
    // under the first line's text.
    constexpr std::size_t kColumn = 29;
    std::string controls;
    for (const auto& entry : controlCatalogue()) {
        // The catalogue holds the name without its prefix; the list shows both together, which is
        // the method name a client has to send.
        std::string line = "  " + std::string(kControlPrefix) + entry.name;
        // Pads the name to column 29, or by one space if it is too long for that, so name and
        // description never touch. A line of 18 characters gets 11 spaces and one of 28 gets a
        // single space. One of 35 grows to 36, and its description then starts further right than
        // the lines that follow it, which stay at column 29.
        line.resize(std::max(kColumn, line.size() + 1), ' ');
        std::size_t at = 0;
        // Writes one output line for each line of the help. For "abc\ndef" the first round finds
        // the line feed at 3 and writes the name with "abc"; the second starts at 4, finds no line
        // feed, writes "def" under "abc" and leaves the loop.
        for (;;) {
            const std::size_t end = entry.help.find('\n', at);
            // On the last line end is npos, so end - at is a huge count; substr cuts it down to
            // what is left of the string, and no separate case is needed.
            controls += line + entry.help.substr(at, end - at) + "\n";
            // Tested after the line is written, so the last piece is not lost and a control with
            // an empty help still gets a line with its name.
            if (end == std::string::npos) {
                break;
            }
            // From the second line on, blanks take the place of the name, which is printed once.
            line.assign(kColumn, ' ');
            // Steps over the line feed. If that was the last character, at equals the length of
            // the help, which substr still accepts; the next round then adds a line made of blanks
            // only. Help texts in the catalogue therefore read best without a line feed at their
            // end.
            at = end + 1;
        }
    }
    // This marker is the end of the literal with no line feed after it, so the length is just its
    // 10 characters. The line feed that ends the help text comes from the last control's line.
    text.replace(text.find("@CONTROLS@"), 10, controls);
    return text;
}

}  // namespace standin
