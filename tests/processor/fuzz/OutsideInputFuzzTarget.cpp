// The entry point of one outside-input fuzz target, built once per input
// with VLM_FUZZ_INPUT naming its kind (tests/processor/CMakeLists.txt); the
// fuzzing code itself is compiled once, in OutsideInputFuzz.cpp.

#include "tests/processor/fuzz/OutsideInputFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzOutsideInput(VLM_FUZZ_INPUT, data, size);
}
