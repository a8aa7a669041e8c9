/*
 * Implements the critical-section calls over a heap-allocated recursive mutex, so the thread that
 * owns a section may enter it again and must leave it as often. Initialization comes before the
 * other calls, and nobody may hold the section when it is deleted.
 */
#include <winlayer/critical_section.h>

#include <mutex>
#include <new>

struct CriticalSectionRecord {
    std::recursive_mutex mutex;
    // Stored at initialization; entering does not consult it.
    DWORD spinCount = 0;
};

BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount) {
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    section->record = new (std::nothrow) CriticalSectionRecord;
    if (!section->record) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    section->record->spinCount = spinCount;
    return TRUE;
}

void EnterCriticalSection(CRITICAL_SECTION* section) { section->record->mutex.lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* section) { section->record->mutex.unlock(); }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete section->record;
    section->record = nullptr;
}
