#pragma once
// What every fuzz target gives: the entry libFuzzer calls with one input,
// and the small corpus of well-formed inputs the target starts from, made
// here in code so that no sample file is kept in the repository.
//
// A target reads its bytes through one reader only; whatever it needs for
// every input (a registered voice type, a quiet log) is set up once in
// LLVMFuzzerInitialize. The one initialiser the targets share (Quiet.cpp)
// makes the log quiet and nothing else; a target that needs more defines
// its own, which takes the shared one's place (the shared one is weak).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Fuzz {

struct Seed {
    std::string name;
    std::string bytes;
};

// The target's seed corpus.
std::vector<Seed> seeds();

// Drops the toolkit's and the log's messages: a refused input is the
// common case, and writing its warning would be most of the work.
void quiet();

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
// Shared: quiet(). A target's own definition takes its place.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
