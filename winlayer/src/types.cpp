/*
 * Holds a last-error code for each thread and turns errno values into HRESULT codes, with S_OK for
 * zero and a write fault for values it does not list.
 */
#include <winlayer/types.h>

#include <cerrno>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

HRESULT hresultFromErrno(int error) {
    switch (error) {
        case 0:
            return S_OK;
        case ENOENT:
            return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        case EACCES:
        case EPERM:
        // A read-only file system gives the same code as missing permission, so callers cannot
        // tell them apart.
        case EROFS:
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        case EEXIST:
            return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        case ENOMEM:
            return E_OUTOFMEMORY;
        case ENOSPC:
        case EDQUOT:
            return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
        case EINVAL:
            return E_INVALIDARG;
        default:
            return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    }
}
