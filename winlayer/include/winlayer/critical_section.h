#pragma once

#include <winlayer/types.h>

// A re-entrant lock of one process: the same thread may enter it again and
// leaves it as often as it entered.

struct CriticalSectionRecord;
struct CRITICAL_SECTION {
    CriticalSectionRecord* record;
};

// FALSE with ERROR_NOT_ENOUGH_MEMORY when the lock cannot be made. The
// spin count is kept for the caller's sake; waiting threads sleep.
BOOL InitializeCriticalSectionAndSpinCount(CRITICAL_SECTION* section, DWORD spinCount);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
