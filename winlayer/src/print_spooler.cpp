/*
 * Answers the Win32 spooler calls from state held in memory instead of asking a real spooler. The
 * PrintSpooler functions near the end fill that state with printers, jobs, ports, a monitor table,
 * a prompt handler and scripted errors, and read back what the calls left there. OpenPrinterW
 * hands out the handle that the job and prompt calls look up, and it stays valid until
 * ClosePrinter or reset. One mutex guards the shared state and is released before the monitor or
 * the prompt handler runs, while the revert flag is kept per thread outside it.
 */
#include <winlayer/print_spooler.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include <winlayer/variant.h>

// What an open printer HANDLE points to. It holds the name and not a pointer to the Printer, so
// job calls look the printer up again and report an error if it is gone.
struct PrinterHandleRecord {
    std::string printer;
};

namespace {

using winlayer::PrintSpooler;

struct Job {
    std::u16string document;
    std::string user;
    // Later control commands add bits to this value, while setJobStatus replaces it whole.
    DWORD status = JOB_STATUS_SPOOLING;
    // In the order SetJobW accepted them, including commands that change no status bit.
    std::vector<DWORD> commands;
};

struct Printer {
    std::map<DWORD, Job> jobs;
};

struct State {
    std::mutex mutex;
    std::map<std::string, Printer> printers;
    std::vector<std::string> ports;
    // Borrowed together with its handle: reset just drops the pointers, so the table must live as
    // long as EnumPortsW may call it.
    const MONITOR2* monitor = nullptr;
    HANDLE monitorHandle = nullptr;
    std::function<DWORD(const PrintSpooler::Prompt&)> promptHandler;
    std::vector<PrintSpooler::Prompt> prompts;
    // Owns the records. Membership here is what makes a handle valid.
    std::set<PrinterHandleRecord*> handles;
    // One queue of error codes per call, oldest first.
    std::map<PrintSpooler::Call, std::vector<DWORD>> failures;
};

// Created on first use and never destroyed, so calls made while other static objects are being
// torn down still find it.
State& state() {
    static State* instance = new State;
    return *instance;
}

thread_local bool reverted = false;
// Only its address is used, as the token that RevertToPrinterSelf returns and
// ImpersonatePrinterClient expects.
char revertToken;

// Takes the oldest scripted error for this call and makes it the last error. After
// failNext(GetJob, 5) and failNext(GetJob, 6), the first GetJobW to get this far fails with 5, the
// second with 6, and the third runs normally. The caller must hold the mutex.
bool scriptedFailure(State& s, PrintSpooler::Call call) {
    auto found = s.failures.find(call);
    if (found == s.failures.end() || found->second.empty()) return false;
    SetLastError(found->second.front());
    found->second.erase(found->second.begin());
    return true;
}

// Compares the address with the open handles before anything reads through it, so a null or closed
// handle gives null without being dereferenced.
PrinterHandleRecord* handleOf(State& s, HANDLE printer) {
    auto* record = static_cast<PrinterHandleRecord*>(printer);
    return s.handles.count(record) ? record : nullptr;
}

// Uses find so that asking about an unknown printer or job creates neither. The pointer may be
// used just while the caller holds the mutex, since removeJob and reset destroy jobs.
Job* jobOf(State& s, const std::string& printer, DWORD jobId) {
    auto found = s.printers.find(printer);
    if (found == s.printers.end()) return nullptr;
    auto job = found->second.jobs.find(jobId);
    return job == found->second.jobs.end() ? nullptr : &job->second;
}

// Packs structures from the front of a buffer and their texts from its end.
class Packer {
public:
    Packer(BYTE* buffer, DWORD size) : end_(buffer + size) {}
    // Moves the end down by the text with its terminator and copies it there: u"RAW" takes 8
    // bytes, so in a buffer of 200 it starts at offset 192. There is no bounds check, so callers
    // compare the size with their total first.
    char16_t* place(const std::u16string& text) {
        end_ -= (text.size() + 1) * sizeof(char16_t);
        std::memcpy(end_, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        return reinterpret_cast<char16_t*>(end_);
    }

private:
    BYTE* end_;
};

// Must count the terminator just as Packer::place does, or the totals would not match what is
// packed.
DWORD textBytes(const std::u16string& text) {
    return static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
}

// The names of the monitor's ports at level 1, asked outside the lock.
std::vector<std::u16string> monitorPorts(const MONITOR2* table, HANDLE monitor) {
    std::vector<std::u16string> names;
    if (!table || !table->pfnEnumPorts) return names;
    DWORD needed = 0;
    DWORD returned = 0;
    // The first call passes no buffer and serves to learn the size, so its result is ignored.
    table->pfnEnumPorts(monitor, nullptr, 1, nullptr, 0, &needed, &returned);
    // The extra structure keeps the buffer from being empty when the monitor reports 0 bytes
    // needed.
    std::vector<BYTE> buffer(needed + sizeof(PORT_INFO_1W));
    // If this second call fails, the monitor contributes no names and the caller still lists its
    // own ports.
    if (!table->pfnEnumPorts(monitor, nullptr, 1, buffer.data(), static_cast<DWORD>(buffer.size()),
                             &needed, &returned)) {
        return names;
    }
    const auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
    // Copies the texts, because pName may point into the buffer that is freed on return.
    for (DWORD i = 0; i < returned; ++i) names.emplace_back(ports[i].pName);
    return names;
}

}  // namespace

// Each successful call allocates a new record, so opening one printer twice gives two handles that
// must both be closed. The output is set to null before the later checks, so a failed open leaves
// no stale handle behind.
BOOL OpenPrinterW(const char16_t* printerName, HANDLE* printer, PRINTER_DEFAULTSW*) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!printer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *printer = nullptr;
    if (scriptedFailure(s, PrintSpooler::Call::OpenPrinter)) return FALSE;
    const std::string name = printerName ? winlayer::toUtf8(printerName) : std::string();
    if (!s.printers.count(name)) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return FALSE;
    }
    auto* record = new PrinterHandleRecord{name};
    s.handles.insert(record);
    *printer = record;
    return TRUE;
}

// Takes the record out of the set before freeing it, after which the job and prompt calls reject
// the handle.
BOOL ClosePrinter(HANDLE printer) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    PrinterHandleRecord* record = handleOf(s, printer);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    s.handles.erase(record);
    delete record;
    return TRUE;
}

// Follows the usual two-step pattern: a call without a buffer fails with ERROR_INSUFFICIENT_BUFFER
// but reports the size, and a second call with that much room fills it.
BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE* buffer, DWORD size, DWORD* needed) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    PrinterHandleRecord* record = handleOf(s, printer);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (level != 1 || !needed) {
        SetLastError(level != 1 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Comes after the handle and argument checks, so a call they reject does not use up a scripted
    // error.
    if (scriptedFailure(s, PrintSpooler::Call::GetJob)) return FALSE;
    const Job* job = jobOf(s, record->printer, jobId);
    if (!job) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string printerName = winlayer::toUtf16(record->printer);
    const std::u16string user = winlayer::toUtf16(job->user);
    const std::u16string machine = u"\\\\localhost";
    const std::u16string datatype = u"RAW";
    // The structure plus its five texts. For printer "P1", user "ann" and document "Doc" the texts
    // take 6 + 24 + 8 + 8 + 8 = 54 bytes.
    const DWORD total = sizeof(JOB_INFO_1W) + textBytes(printerName) + textBytes(machine) +
                        textBytes(user) + textBytes(job->document) + textBytes(datatype);
    *needed = total;
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* info = reinterpret_cast<JOB_INFO_1W*>(buffer);
    // Fields not assigned below then read as zero or null instead of whatever the caller's buffer
    // held.
    std::memset(info, 0, sizeof *info);
    // Packs from the end of the size given, not of the total, so a larger buffer has its gap
    // between the structure and the texts.
    Packer packer(buffer, size);
    info->JobId = jobId;
    info->pPrinterName = packer.place(printerName);
    info->pMachineName = packer.place(machine);
    info->pUserName = packer.place(user);
    info->pDocument = packer.place(job->document);
    info->pDatatype = packer.place(datatype);
    info->Status = job->status;
    info->Priority = 1;
    info->Position = 1;
    return TRUE;
}

// Only level 0 is accepted, so the job data pointer is never read and the command alone takes
// effect.
BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE*, DWORD command) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    PrinterHandleRecord* record = handleOf(s, printer);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (level != 0) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    if (scriptedFailure(s, PrintSpooler::Call::SetJob)) return FALSE;
    Job* job = jobOf(s, record->printer, jobId);
    if (!job) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    job->commands.push_back(command);
    // Bits are added and earlier ones stay: a spooling job (0x8) that is cancelled becomes 0xC.
    // The job remains in the map, still readable by GetJobW, until removeJob or reset.
    if (command == JOB_CONTROL_SENT_TO_PRINTER) job->status |= JOB_STATUS_SENT_TO_PRINTER;
    if (command == JOB_CONTROL_CANCEL || command == JOB_CONTROL_DELETE) {
        job->status |= JOB_STATUS_DELETING;
    }
    return TRUE;
}

// Lists the ports from addPort first and the monitor's after them, keeping duplicates. Gathering
// the names, sizing them and packing them are separate passes, because the total must be known
// before anything is written.
BOOL EnumPortsW(const char16_t*, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                DWORD* returned) {
    State& s = state();
    const MONITOR2* table = nullptr;
    HANDLE monitor = nullptr;
    std::vector<std::u16string> names;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // A null buffer is accepted with size 0 alone, which is how a caller asks for the size.
        if (!needed || !returned || (!buffer && size)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (level != 1 && level != 2) {
            SetLastError(ERROR_INVALID_LEVEL);
            return FALSE;
        }
        *returned = 0;
        if (scriptedFailure(s, PrintSpooler::Call::EnumPorts)) return FALSE;
        for (const std::string& port : s.ports) names.push_back(winlayer::toUtf16(port));
        // Copied under the lock for use after it, since std::mutex is not recursive and a monitor
        // that calls back into the spooler would otherwise block on it.
        table = s.monitor;
        monitor = s.monitorHandle;
    }
    for (std::u16string& name : monitorPorts(table, monitor)) names.push_back(std::move(name));
    const std::u16string monitorName = u"Local Port";
    const std::u16string description = u"Local Port";
    DWORD total = 0;
    for (const std::u16string& name : names) {
        // At level 1 the port "LPT1:" adds 12 bytes of text to its structure; at level 2 it adds
        // 12 + 22 + 22 = 56, as the monitor name and description are stored again for each port.
        total += level == 1 ? sizeof(PORT_INFO_1W) + textBytes(name)
                            : sizeof(PORT_INFO_2W) + textBytes(name) + textBytes(monitorName) +
                                  textBytes(description);
    }
    *needed = total;
    if (!buffer || size < total) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    Packer packer(buffer, size);
    // The structures form an array growing from the front while the texts grow down from the end.
    // The size check above guarantees that they do not meet.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (level == 1) {
            reinterpret_cast<PORT_INFO_1W*>(buffer)[i].pName = packer.place(names[i]);
        } else {
            PORT_INFO_2W& info = reinterpret_cast<PORT_INFO_2W*>(buffer)[i];
            info.pPortName = packer.place(names[i]);
            info.pMonitorName = packer.place(monitorName);
            info.pDescription = packer.place(description);
            info.fPortType = PORT_TYPE_WRITE;
            info.Reserved = 0;
        }
    }
    *returned = static_cast<DWORD>(names.size());
    return TRUE;
}

BOOL SplPromptUIInUsersSession(HANDLE printer, DWORD jobId, SHOWUIPARAMS* parameters,
                               DWORD* response) {
    State& s = state();
    PrintSpooler::Prompt prompt;
    std::function<DWORD(const PrintSpooler::Prompt&)> handler;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        PrinterHandleRecord* record = handleOf(s, printer);
        if (!record || !parameters || !response || parameters->UIType != kMessageBox) {
            // An unknown handle is reported first, even when the parameters are bad as well.
            SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (scriptedFailure(s, PrintSpooler::Call::Prompt)) return FALSE;
        const MESSAGEBOX_PARAMS& box = parameters->MessageBoxParams;
        prompt.printer = record->printer;
        prompt.jobId = jobId;
        prompt.title = box.pTitle ? winlayer::toUtf8(box.pTitle) : std::string();
        prompt.text = box.pMessage ? winlayer::toUtf8(box.pMessage) : std::string();
        prompt.style = box.Style;
        prompt.timeout = box.dwTimeout;
        prompt.wait = box.bWait != FALSE;
        // Recorded before the handler is asked, so prompts() also lists prompts that do not wait
        // and those whose handler is still running.
        s.prompts.push_back(prompt);
        // The copy is called after the lock is released, so a handler may itself use the spooler,
        // for instance to cancel the job. A prompt that does not wait, or finds no handler, is
        // answered with IDOK at once.
        handler = s.promptHandler;
    }
    *response = prompt.wait && handler ? handler(prompt) : IDOK;
    return TRUE;
}

// Marks the calling thread alone. A scripted failure returns null and leaves the flag as it was.
HANDLE RevertToPrinterSelf() {
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (scriptedFailure(s, PrintSpooler::Call::Revert)) return nullptr;
    }
    reverted = true;
    return &revertToken;
}

// Must run on the thread that reverted, because the flag it clears is that thread's own. It
// touches no shared state and so takes no lock.
BOOL ImpersonatePrinterClient(HANDLE token) {
    if (token != &revertToken) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    reverted = false;
    return TRUE;
}

namespace winlayer {

// Handles still open are freed and become invalid, so nobody may be using them. The revert flag is
// cleared for the calling thread.
void PrintSpooler::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.printers.clear();
    s.ports.clear();
    s.monitor = nullptr;
    s.monitorHandle = nullptr;
    s.promptHandler = nullptr;
    s.prompts.clear();
    for (PrinterHandleRecord* record : s.handles) delete record;
    s.handles.clear();
    s.failures.clear();
    reverted = false;
}

void PrintSpooler::failNext(Call call, DWORD error) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failures[call].push_back(error);
}

void PrintSpooler::addPrinter(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Creates the printer if it is missing; an existing one keeps its jobs.
    s.printers[name];
}

void PrintSpooler::addJob(const std::string& printer, DWORD jobId, const std::string& document,
                          const std::string& user) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Creates the printer and the job as needed. Adding an existing id again replaces document and
    // user but keeps its status and commands.
    Job& job = s.printers[printer].jobs[jobId];
    job.document = toUtf16(document);
    job.user = user;
}

// Stores the UTF-16 text as given, without the conversion addJob makes, and creates a missing
// printer or job.
void PrintSpooler::setJobDocument(const std::string& printer, DWORD jobId,
                                  const std::u16string& document) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.printers[printer].jobs[jobId].document = document;
}

void PrintSpooler::setJobStatus(const std::string& printer, DWORD jobId, DWORD status) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (Job* job = jobOf(s, printer, jobId)) job->status = status;
}

// Returns 0 for an unknown job too, so 0 alone does not show that the job exists.
DWORD PrintSpooler::jobStatus(const std::string& printer, DWORD jobId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Job* job = jobOf(s, printer, jobId);
    return job ? job->status : 0;
}

// Marks the job as being deleted but keeps it, as a cancel through SetJobW does, without recording
// a command.
void PrintSpooler::deleteJob(const std::string& printer, DWORD jobId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (Job* job = jobOf(s, printer, jobId)) job->status |= JOB_STATUS_DELETING;
}

// Erases the job, after which GetJobW and SetJobW fail for its id.
void PrintSpooler::removeJob(const std::string& printer, DWORD jobId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.printers.find(printer);
    if (found != s.printers.end()) found->second.jobs.erase(jobId);
}

std::vector<DWORD> PrintSpooler::jobCommands(const std::string& printer, DWORD jobId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Job* job = jobOf(s, printer, jobId);
    return job ? job->commands : std::vector<DWORD>();
}

void PrintSpooler::addPort(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ports.push_back(name);
}

// Replaces the previous table; a null table leaves the ports from addPort alone in the list.
void PrintSpooler::loadMonitor(const MONITOR2* table, HANDLE monitor) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.monitor = table;
    s.monitorHandle = monitor;
}

void PrintSpooler::setPromptHandler(std::function<DWORD(const Prompt&)> handler) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.promptHandler = std::move(handler);
}

std::vector<PrintSpooler::Prompt> PrintSpooler::prompts() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.prompts;
}

// Counts handles opened and not yet closed, which shows whether a caller closed all it opened.
int PrintSpooler::openPrinterHandles() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int>(s.handles.size());
}

bool PrintSpooler::revertedToSelf() { return reverted; }

}  // namespace winlayer
