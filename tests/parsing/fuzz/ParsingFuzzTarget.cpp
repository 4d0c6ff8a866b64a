// The entry point of one parsing fuzz target, built once per input with
// VLM_FUZZ_INPUT naming its kind (tests/parsing/CMakeLists.txt); the fuzzing
// code itself is compiled once, in ParsingFuzz.cpp.

#include "tests/parsing/fuzz/ParsingFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzParsingInput(VLM_FUZZ_INPUT, data, size);
}
