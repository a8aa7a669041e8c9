// The job on a port: StartDocPort connects to the service, WritePort hands
// the hand-off folder over as a print job, EndDocPort follows it to its end.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include <brindlex/address.h>
#include <brindlex/brindlex.h>
#include <brindlex/log.h>

#include <winlayer/handoff_layout.h>
#include <winlayer/print_spooler.h>
#include <winlayer/service_manager.h>

#include "handoff_folder.h"
#include "job_settings.h"
#include "monitor_log.h"
#include "ms3d_print_monitor.h"

using namespace MS3DPrintMonitorRecords;

namespace {

constexpr const char* kAddressVariable = "SPOOLGATE_SERVICE_ADDRESS";
// How many concluded job ids are kept for jobs not yet stored.
constexpr std::size_t kRecentJobs = 64;
constexpr DWORD kMessageBoxPartSize = 24;

// Holds a critical section for a scope, so that it is left on early returns and exceptions too.
class Section {
public:
    explicit Section(CRITICAL_SECTION* section) : section_(section) {
        EnterCriticalSection(section_);
    }
    ~Section() { LeaveCriticalSection(section_); }
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    CRITICAL_SECTION* section_;
};

// Gives null for null text or a failed allocation. The copy comes from calloc, so its owner must
// release it with std::free, as startDocPort and endDocPort do.
char16_t* copyText(const char16_t* text) {
    if (!text) return nullptr;
    const std::size_t units = std::char_traits<char16_t>::length(text) + 1;
    auto* copy = static_cast<char16_t*>(std::calloc(units, sizeof(char16_t)));
    if (copy) std::memcpy(copy, text, units * sizeof(char16_t));
    return copy;
}

}  // namespace

// A variable that is set but empty counts as unset and selects the default address.
std::unique_ptr<brindlex::Address> MS3DPrintMonitor::serviceAddress() const {
    if (const char* text = std::getenv(kAddressVariable); text && *text) {
        return brindlex::Address::parse(text);
    }
    return brindlex::Address::defaultAddress();
}

// connectClient applies the value only when it creates the client, so a later call does not alter
// an existing one.
void MS3DPrintMonitor::setServiceTimeout(std::chrono::milliseconds timeout) {
    serviceTimeout_ = timeout;
}

// Asks for the size first, then reads the job into a buffer of that size. The document name points
// into that buffer and is therefore copied out before it goes. On failure neither output is
// touched, which endDocPort's polling relies on.
bool MS3DPrintMonitor::readJob(PortRecord* port, std::u16string* document, DWORD* status) {
    // A look at the job leaves the caller's last error as it was.
    const DWORD lastError = GetLastError();
    DWORD needed = 0;
    GetJobW(port->printer, port->jobId, 1, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    // When the first call reports no size, needed stays 0 and the second call is skipped.
    const bool read = needed >= sizeof(JOB_INFO_1W) &&
                      GetJobW(port->printer, port->jobId, 1, buffer.data(), needed, &needed);
    SetLastError(lastError);
    if (!read) return false;
    const auto* job = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    if (document) *document = job->pDocument ? job->pDocument : u"";
    if (status) *status = job->Status;
    return true;
}

// Frees the port for the next startDocPort, which refuses a port while this flag is set.
void MS3DPrintMonitor::clearDocument(PortRecord* port) {
    lockPorts();
    port->status &= ~kPortDocumentStarted;
    unlockPorts();
}

// Under the client lock. Any exception means the start failed.
bool MS3DPrintMonitor::connectClient() {
    bool connect = false;
    // The client is created once and then kept. If connecting throws, client_ stays set, and the
    // next start takes the branch below and connects again without registering the callbacks
    // twice.
    if (!client_) {
        brindlex::Brindlex::initialize();
        if (!log_) log_ = spoolgate::MonitorLog::open();
        if (log_) brindlex::Log::setGlobalLog(log_, brindlex::Log::FLUSH);
        brindlex::Log::setGlobalLogThreshold(brindlex::Log::ERROR);
        client_ = new brindlex::Brindlex();
        client_->jsonRpc().setReplyTimeout(serviceTimeout_);
        client_->addJobChangedCallback([this](int id) { jobChanged(id); });
        client_->addJobConcludedCallback([this](int id) { jobConcluded(id); });
        connect = true;
    } else if (!client_->isConnected()) {
        connect = true;
    }
    if (connect) {
        {
            // Job ids of an earlier connection say nothing about new jobs.
            std::lock_guard<std::mutex> lock(concludedMutex_);
            recentlyConcluded_.clear();
        }
        // Connecting comes after the list is cleared, so a job end reported over the new
        // connection is not lost.
        client_->connectToDaemon(*serviceAddress());
    }
    // A connection alone is not enough: the service must also list at least one printer and one
    // port, or startDocPort gives up.
    return !client_->printers().empty() && !client_->ports().empty();
}

// Claims the port, opens the printer, fills the record and makes sure of the service. On success
// the record owns the printer handle and the name copy until endDocPort; each failure after the
// claim gives the port back.
BOOL MS3DPrintMonitor::startDocPort(HANDLE portHandle, const char16_t* printerName, DWORD jobId,
                                    DWORD, BYTE*) {
    PortRecord* port = portOf(portHandle);
    if (!port) return FALSE;
    // The flag is tested and set under one lock, so of two simultaneous starts on a port only one
    // gets through.
    lockPorts();
    const bool busy = port->status & kPortDocumentStarted;
    if (!busy) port->status |= kPortDocumentStarted;
    unlockPorts();
    if (busy) return FALSE;

    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{};
    if (!OpenPrinterW(printerName, &printer, &defaults)) {
        // Saved because the cleanup may change the last error before the caller reads it.
        const DWORD error = GetLastError();
        clearDocument(port);
        SetLastError(error);
        return FALSE;
    }
    port->printer = printer;
    port->printerName = copyText(printerName);
    port->jobId = jobId;

    bool usable = false;
    {
        Section section(&clientLock_);
        try {
            usable = connectClient();
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << "Cannot reach the service: " << e.what() << std::endl;
        } catch (...) {
        }
    }
    // Undoes the whole start, leaving no closed handle or freed name in the record. The error is
    // set last so that the cleanup calls cannot overwrite it.
    if (!usable) {
        ClosePrinter(port->printer);
        port->printer = nullptr;
        std::free(port->printerName);
        port->printerName = nullptr;
        clearDocument(port);
        SetLastError(ERROR_NOT_CONNECTED);
        return FALSE;
    }
    return TRUE;
}

// The buffer holds the UTF-16 path of the thing file, not print data, and each call is treated as
// a whole job. It finds a printer, opens the folder, renames the file, reads the settings and
// prints. On success the full size is reported as written, otherwise 0.
BOOL MS3DPrintMonitor::writePort(HANDLE portHandle, BYTE* buffer, DWORD size, DWORD* written) {
    if (!written) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *written = 0;
    PortRecord* port = portOf(portHandle);
    // A null buffer gives no units, and an odd last byte is dropped: 7 bytes make 3 units.
    std::u16string data(buffer ? size / sizeof(char16_t) : 0, u'\0');
    if (!data.empty()) std::memcpy(&data[0], buffer, data.size() * sizeof(char16_t));
    if (!port || data.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }

    // Held to the end of the method, the service calls included. jobConcluded takes only
    // concludedMutex_, so it need not wait for this lock; where both are held, this one is taken
    // first.
    Section section(&clientLock_);
    if (!client_) return FALSE;
    try {
        // Ports are connected before the search below, which accepts only a printer that is
        // already connected.
        for (const brindlex::Port& servicePort : client_->ports()) {
            try {
                client_->connectToPort(servicePort);
            } catch (const std::exception& e) {
                // One port that cannot be connected does not stop the job.
                BRINDLEX_LOG_ERROR << "Cannot connect port " << servicePort.name << ": " << e.what()
                                   << std::endl;
            }
        }

        brindlex::MachineName machine;
        bool found = false;
        // The first printer that meets every condition wins. Without one the method returns before
        // the folder is opened, so the file keeps its name.
        for (brindlex::Printer* printer : client_->printers()) {
            if (printer->profileName() == kPrinterProfile && !printer->portName().empty() &&
                printer->isConnected() && printer->canPrint() &&
                printer->state() == brindlex::Printer::IDLE) {
                machine = printer->key();
                found = true;
                break;
            }
        }
        if (!found) return FALSE;

        // The port data names the file; only the render filter's hand-off
        // layout is taken.
        spoolgate::HandoffFolder folder;
        if (!folder.open(data, winlayer::handoffRoot())) {
            BRINDLEX_LOG_ERROR << "The port data names no hand-off folder" << std::endl;
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::u16string document;
        // Renaming is optional: if the job cannot be read or the rename fails, the job goes on
        // under the current name. It must precede print, which is given thingPath().
        if (readJob(port, &document, nullptr)) {
            const std::string fileName = spoolgate::documentFileName(document);
            // A name that is no single plain file name leaves the file as it is.
            if (!fileName.empty()) folder.renameThing(fileName);
        }

        std::string text;
        spoolgate::JobSettings settings;
        // The settings must parse before anything is sent, as the print call dereferences
        // settings.configuration. The fuzz target for port data checks that a successful fromText
        // sets it.
        if (!folder.readSettings(&text) || !spoolgate::JobSettings::fromText(text, &settings)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }

        const int jobId = client_->print(machine, folder.thingPath(), *settings.configuration,
                                         {settings.material}, false);
        {
            // Together with jobConcluded: a job that ended before it was
            // stored here is found among the recent ones.
            std::lock_guard<std::mutex> lock(concludedMutex_);
            // Storing and searching happen under one lock. If job 7 ends before this point,
            // jobConcluded has put 7 in the list and the loop marks it done; if it ends later,
            // markDone finds the stored entry.
            jobs_.store(port, jobId);
            for (int concluded : recentlyConcluded_) {
                if (concluded == jobId) jobs_.markDone(jobId);
            }
        }
        *written = size;
        return TRUE;
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "The print job was not handed over: " << e.what() << std::endl;
    } catch (...) {
    }
    *written = 0;
    return FALSE;
}

// Marks a stored job as done, which ends the wait in endDocPort. An id with no entry yet is
// remembered for writePort to pick up.
void MS3DPrintMonitor::jobConcluded(int jobId) {
    std::lock_guard<std::mutex> lock(concludedMutex_);
    if (jobs_.markDone(jobId)) return;
    recentlyConcluded_.push_back(jobId);
    // Drops the oldest id once a 65th is added, so ids from jobs that are never stored here cannot
    // pile up.
    if (recentlyConcluded_.size() > kRecentJobs) recentlyConcluded_.pop_front();
}

void MS3DPrintMonitor::jobChanged(int) {}

// Waits until the service has finished the job or the spooler gives it up, then releases what
// startDocPort put in the record. It returns FALSE for a missing port, or when the spooler job can
// no longer be read although a service job was stored.
BOOL MS3DPrintMonitor::endDocPort(HANDLE portHandle) {
    PortRecord* port = portOf(portHandle);
    if (!port) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL result = TRUE;
    // Null when writePort stored no job for this port; the waiting and cancelling are then
    // skipped.
    JobEntry* entry = jobs_.find(port);
    DWORD status = 0;
    // Takes the client lock only for the cancel call, so the polling below does not keep other
    // ports from the client. A failed cancel is logged and does not change the result.
    auto cancel = [this](int jobId) {
        Section section(&clientLock_);
        if (!client_ || jobId <= 0) return;
        try {
            client_->cancelJob(jobId);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << "Cannot cancel job " << jobId << ": " << e.what() << std::endl;
        } catch (...) {
        }
    };

    if (!readJob(port, nullptr, &status)) {
        if (entry) {
            cancel(entry->jobId);
            result = FALSE;
            jobs_.reset(port);
        }
    } else {
        if (entry && entry->jobId > 0 && entry->port) {
            if (!entry->done.load()) {
                // Runs without a deadline until the service job is done, the spooler job is being
                // deleted or it can no longer be read. A failed read leaves status alone, so the
                // test after the loop uses the last status seen.
                for (;;) {
                    if (!readJob(port, nullptr, &status)) break;
                    if (status & JOB_STATUS_DELETING) break;
                    Sleep(kPollMilliseconds);
                    if (entry->done.load()) break;
                }
            }
            // Stands outside the wait, so a deletion already under way at the first read also
            // leads to a cancel.
            if (status & JOB_STATUS_DELETING) cancel(entry->jobId);
        }
        // The prompt comes before the job is reported as sent, so with bWait set the spooler job
        // stays open until the prompt returns. Its result does not affect the job.
        promptUser(port, kPromptTitle, kPromptText);
        SetJobW(port->printer, port->jobId, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER);
        // Only now, because the entry is used up to this point.
        if (entry) jobs_.reset(port);
    }

    // The printer handle is closed down here because readJob and SetJobW above still need it.
    if (port->status & kPortDocumentStarted) {
        clearDocument(port);
        ClosePrinter(port->printer);
        port->printer = nullptr;
        std::free(port->printerName);
        port->printerName = nullptr;
    }
    return result;
}

// Opens its own printer handle by name and closes it whatever the prompt returns. Without a stored
// name, which copyText may have failed to make, it returns FALSE and shows nothing.
BOOL MS3DPrintMonitor::promptUser(PortRecord* port, const char16_t* title, const char16_t* text) {
    SHOWUIPARAMS parameters;
    // Zeroes the whole structure so that members not set below do not hold stray stack values.
    std::memset(&parameters, 0, sizeof parameters);
    parameters.UIType = kMessageBox;
    parameters.MessageBoxParams.cbSize = kMessageBoxPartSize;
    parameters.MessageBoxParams.pTitle = title;
    parameters.MessageBoxParams.pMessage = text;
    parameters.MessageBoxParams.Style = MB_OK | MB_ICONEXCLAMATION;
    parameters.MessageBoxParams.dwTimeout = 0;
    parameters.MessageBoxParams.bWait = TRUE;
    HANDLE printer = nullptr;
    if (!port || !port->printerName || !OpenPrinterW(port->printerName, &printer, nullptr)) {
        return FALSE;
    }
    // Required by the call but not passed on; callers learn only whether the prompt call
    // succeeded.
    DWORD response = 0;
    const BOOL shown = SplPromptUIInUsersSession(printer, port->jobId, &parameters, &response);
    ClosePrinter(printer);
    return shown;
}
