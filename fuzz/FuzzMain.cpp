// The libFuzzer entry of one target; the target's name is fixed when the program is built.
#include "fuzz/entries/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>

#ifndef TELVARA_FUZZ_TARGET
#error "TELVARA_FUZZ_TARGET names the target this program fuzzes"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const telvara::fuzz::FuzzTarget* target = telvara::fuzz::FindFuzzTarget(TELVARA_FUZZ_TARGET);
    if (target == nullptr) {
        std::fprintf(stderr, "no fuzz target named %s\n", TELVARA_FUZZ_TARGET);
        std::abort();
    }
    // A wrong result is as much a finding as a crash: abort so the input is saved.
    if (const auto problem = target->run({data, size})) {
        std::fprintf(stderr, "%s: %s\n", TELVARA_FUZZ_TARGET, problem->c_str());
        std::abort();
    }
    return 0;
}
