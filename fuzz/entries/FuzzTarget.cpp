// The table of fuzz targets.
#include "fuzz/entries/FuzzTarget.h"

#include <array>

namespace telvara::fuzz {

namespace {

// Lengths are what each format needs to show its structure: a few sections of an INI file, one
// whole frame header and hand-off record, a long address.
constexpr std::array<FuzzTarget, 11> kTargets{{
    {"ini_document", 4096, FuzzIniDocument},
    {"sprite_config", 2048, FuzzSpriteConfig},
    {"registry_store", 2048, FuzzRegistryStore},
    {"host_file", 1024, FuzzHostFile},
    {"credential_cipher", 1024, FuzzCredentialCipher},
    {"instance_frame", 512, FuzzInstanceFrame},
    {"handoff_record", 256, FuzzHandoffRecord},
    {"credential_packing", 2048, FuzzCredentialPacking},
    {"navigation_filter", 1024, FuzzNavigationFilter},
    {"error_text", 1024, FuzzErrorText},
    {"proxy_file", 1024, FuzzProxyFile},
}};

} // namespace

std::span<const FuzzTarget> FuzzTargets()
{
    return kTargets;
}

const FuzzTarget* FindFuzzTarget(std::string_view name)
{
    for (const FuzzTarget& target : kTargets) {
        if (target.name == name)
            return &target;
    }
    return nullptr;
}

} // namespace telvara::fuzz
