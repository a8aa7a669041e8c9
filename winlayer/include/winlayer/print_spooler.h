#pragma once

#include <functional>
#include <string>
#include <vector>

#include <winlayer/port_monitor.h>
#include <winlayer/types.h>

// The print spooler as its port monitors see it: printers with their queued
// jobs, the ports of every monitor, the prompt on the desktop of a job's
// owner, and the spooler's own identity. Held in memory for the whole
// process; tests fill the queues, play the user and read what the monitor
// did through PrintSpooler.

struct PRINTER_DEFAULTSW {
    char16_t* pDatatype;
    void* pDevMode;
    ACCESS_MASK DesiredAccess;
};

struct JOB_INFO_1W {
    DWORD JobId;
    char16_t* pPrinterName;
    char16_t* pMachineName;
    char16_t* pUserName;
    char16_t* pDocument;
    char16_t* pDatatype;
    char16_t* pStatus;
    DWORD Status;
    DWORD Priority;
    DWORD Position;
    DWORD TotalPages;
    DWORD PagesPrinted;
};

constexpr DWORD JOB_STATUS_PAUSED = 0x1;
constexpr DWORD JOB_STATUS_ERROR = 0x2;
constexpr DWORD JOB_STATUS_DELETING = 0x4;
constexpr DWORD JOB_STATUS_SPOOLING = 0x8;
constexpr DWORD JOB_STATUS_PRINTING = 0x10;
constexpr DWORD JOB_STATUS_SENT_TO_PRINTER = 0x80;

constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_CONTROL_SENT_TO_PRINTER = 6;

constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;

// FALSE with ERROR_INVALID_PRINTER_NAME for a printer the spooler lacks.
BOOL OpenPrinterW(const char16_t* printerName, HANDLE* printer, PRINTER_DEFAULTSW* defaults);
BOOL ClosePrinter(HANDLE printer);
// Level 1. With a buffer too small (or none) FALSE, ERROR_INSUFFICIENT_BUFFER
// and the size needed; a job that is gone gives ERROR_INVALID_PARAMETER.
BOOL GetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE* buffer, DWORD size, DWORD* needed);
// Level 0 (a command alone) only.
BOOL SetJobW(HANDLE printer, DWORD jobId, DWORD level, BYTE* job, DWORD command);
// The ports of every monitor of the spooler (the server name is not used):
// its own list and the ports of the monitor loaded into it. Levels 1 and 2.
BOOL EnumPortsW(const char16_t* server, DWORD level, BYTE* buffer, DWORD size, DWORD* needed,
                DWORD* returned);

enum UI_TYPE { kMessageBox = 0 };
struct MESSAGEBOX_PARAMS {
    DWORD cbSize;
    const char16_t* pTitle;
    const char16_t* pMessage;
    DWORD Style;
    DWORD dwTimeout;
    BOOL bWait;
};
struct SHOWUIPARAMS {
    UI_TYPE UIType;
    MESSAGEBOX_PARAMS MessageBoxParams;
};
constexpr DWORD MB_OK = 0x0;
constexpr DWORD MB_ICONEXCLAMATION = 0x30;
constexpr DWORD IDOK = 1;

// Shows a message to the owner of the printer's job and, with bWait,
// returns when it has been answered.
BOOL SplPromptUIInUsersSession(HANDLE printer, DWORD jobId, SHOWUIPARAMS* parameters,
                               DWORD* response);

// The spooler's own identity for the calling thread, and back to the
// caller's. RevertToPrinterSelf returns the caller's token (null when it
// fails).
HANDLE RevertToPrinterSelf();
BOOL ImpersonatePrinterClient(HANDLE token);

namespace winlayer {

class PrintSpooler {
public:
    enum class Call { OpenPrinter, GetJob, SetJob, EnumPorts, Prompt, Revert };

    struct Prompt {
        std::string printer;
        DWORD jobId = 0;
        std::string title;
        std::string text;
        DWORD style = 0;
        DWORD timeout = 0;
        bool wait = false;
    };

    // Forgets every printer, job, port, prompt, scripted failure and handle,
    // and the loaded monitor.
    static void reset();
    static void failNext(Call call, DWORD error);

    static void addPrinter(const std::string& name);
    // A job in the printer's queue, owned by `user`.
    static void addJob(const std::string& printer, DWORD jobId, const std::string& document,
                       const std::string& user = "owner");
    // The job's document name as raw UTF-16 (for names no UTF-8 text gives).
    static void setJobDocument(const std::string& printer, DWORD jobId,
                               const std::u16string& document);
    static void setJobStatus(const std::string& printer, DWORD jobId, DWORD status);
    static DWORD jobStatus(const std::string& printer, DWORD jobId);
    // The user deletes the job from the queue: it is marked deleting.
    static void deleteJob(const std::string& printer, DWORD jobId);
    // The job leaves the queue: GetJobW fails for it from now on.
    static void removeJob(const std::string& printer, DWORD jobId);
    // The commands given to the job through SetJobW, in order.
    static std::vector<DWORD> jobCommands(const std::string& printer, DWORD jobId);

    // A port of another monitor of the spooler.
    static void addPort(const std::string& name);
    // EnumPortsW also lists the ports of this monitor (null: none).
    static void loadMonitor(const MONITOR2* table, HANDLE monitor);

    // Runs for each prompt shown with bWait, on the monitor's thread, and
    // gives the answer; the default answers IDOK at once.
    static void setPromptHandler(std::function<DWORD(const Prompt&)> handler);
    static std::vector<Prompt> prompts();

    static int openPrinterHandles();
    // Whether the calling thread runs as the spooler itself.
    static bool revertedToSelf();
};

}  // namespace winlayer
