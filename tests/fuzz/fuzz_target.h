#pragma once

// One entry point that takes untrusted bytes.  Built two ways: with
// VRS_FUZZ_ENTRY as the LLVMFuzzerTestOneInput of a libFuzzer executable of
// its own, and otherwise registered by name with the corpus replay test, which
// runs it over every stored seed and every input that ever failed.
//
// A target aborts (FUZZ_CHECK) when the code under test breaks a promise that
// no sanitizer would notice: a file written back differently, a transfer that
// does not end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vrs::fuzz {

using Entry = int (*)(const uint8_t *data, size_t size);

// Returns true, so that it can initialise a static.
bool Register(const char *name, Entry entry);

} // namespace vrs::fuzz

#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (0)

#ifdef VRS_FUZZ_ENTRY
#define VRS_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
#else
#define VRS_FUZZ_TARGET(name)                                                          \
    static int FuzzOne_##name(const uint8_t *data, size_t size);                      \
    [[maybe_unused]] static const bool kRegistered_##name =                            \
        vrs::fuzz::Register(#name, &FuzzOne_##name);                                   \
    static int FuzzOne_##name(const uint8_t *data, size_t size)
#endif
