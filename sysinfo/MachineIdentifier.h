// The machine identifier handed to the service's pages: adapter address, volume, name, size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/machine/MachineFacts.h"

namespace telvara {

// The identifier keeps at most this many bytes.
inline constexpr size_t kMachineIdentifierLimit = 255;

// Status of QueryAdapterAddress: 0 when the adapters could be searched (the address may still
// be empty when none qualifies); kAdapterListUnavailable when the adapter list cannot be read.
inline constexpr int kAdapterListUnavailable = -1;

struct AdapterAddressResult {
    int status = 0;
    std::string address; // "00:1A:2B:3C:4D:5E" form; that of the last qualifying adapter
};

AdapterAddressResult QueryAdapterAddress();
AdapterAddressResult QueryAdapterAddress(const MachineFacts& facts);

// "%08X%8s%08X" of the root volume's serial, the computer name (this computer's when empty) and
// the root file system's size in KiB (low 32 bits). A name longer than 8 bytes is kept whole.
std::string FormatDiskAndName(std::string_view computerName);
std::string FormatDiskAndName(std::string_view computerName, const MachineFacts& facts);
std::string FormatDiskAndName(uint32_t volumeSerial, std::string_view computerName, uint64_t totalBytes);

// address + "_" + diskAndName with every blank made the digit 1 and every ":" left out, cut to
// kMachineIdentifierLimit bytes.
std::string ComposeMachineIdentifier(std::string_view address, std::string_view diskAndName);

// Builds this computer's identifier and writes it with a line end to the debug console (or to
// trace, when given; nothing when trace is null or the console is closed).
std::string BuildMachineIdentifier();
std::string BuildMachineIdentifier(const MachineFacts& facts, std::FILE* trace);

} // namespace telvara
