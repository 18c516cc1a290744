// The plain build's main for a fuzz target: runs every seed of the target
// (and any files named) through its entry once, so that a target that stops
// building or a seed that the reader no longer survives is seen by the test
// run; "--write <folder>" writes the seeds as files for the fuzzer.

#include "FuzzTarget.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool writeSeeds(const std::string &folder)
{
    for (const Fuzz::Seed &seed : Fuzz::seeds()) {
        const std::string path = folder + "/" + seed.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

void run(const std::string &bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeSeeds(argv[2]) ? 0 : 1;
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        run(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        ++count;
    }
    if (argc == 1) {
        for (const Fuzz::Seed &seed : Fuzz::seeds()) {
            run(seed.bytes);
            // Every prefix and a flipped byte: the cut and damaged files a
            // reader meets most.
            for (std::size_t cut = 0; cut < seed.bytes.size(); cut += 1 + seed.bytes.size() / 64)
                run(seed.bytes.substr(0, cut));
            std::string flipped = seed.bytes;
            for (std::size_t at = 0; at < flipped.size(); at += 1 + flipped.size() / 64) {
                flipped[at] = static_cast<char>(~flipped[at]);
                run(flipped);
                flipped[at] = static_cast<char>(~flipped[at]);
            }
            ++count;
        }
    }
    std::printf("%d inputs read\n", count);
    return count > 0 ? 0 : 1;
}
