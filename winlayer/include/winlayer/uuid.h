#pragma once

#include <string>

#include <winlayer/guid.h>

using UUID = GUID;
constexpr long RPC_S_OK = 0;

// A new random identifier (version 4).
long UuidCreate(UUID* uuid);
// The lower-case text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
std::u16string UuidToStringW(const UUID& uuid);
