// The large block: as large as asked, its stretches on large-page
// boundaries, zeroed and writable on every page, marked for large pages
// where the system has them, and given back when it goes.
#include "foundation/utility/LargeBlock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using Application::Utility::LargeBlock;

constexpr std::size_t kStretch = LargeBlock::kStretch;

// Whether the page at `at` is mapped in this process (mincore refuses an
// address no mapping holds).
bool mapped(const void *at)
{
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    void *const start = reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(at) & ~(page - 1));
    return ::mincore(start, page, &resident) == 0 || errno != ENOMEM;
}

// The "VmFlags:" line of the mapping that holds `at`, from /proc/self/smaps;
// empty when none was found.
std::string flagsOfMapping(const void *at)
{
    std::ifstream smaps("/proc/self/smaps");
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(at);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        const std::size_t dash = line.find('-');
        const std::size_t space = line.find(' ');
        if (dash != std::string::npos && space != std::string::npos && dash < space &&
            line.find_first_not_of("0123456789abcdef") == dash) {
            const std::uintptr_t from = std::stoull(line.substr(0, dash), nullptr, 16);
            const std::uintptr_t to = std::stoull(line.substr(dash + 1, space - dash - 1), nullptr, 16);
            inside = address >= from && address < to;
            continue;
        }
        if (inside && line.compare(0, 8, "VmFlags:") == 0)
            return line;
    }
    return std::string();
}

TEST(LargeBlock, HoldsWhatWasAskedOnStretchBoundariesZeroedAndWritable)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    for (const std::size_t asked :
         {std::size_t(1), page, kStretch - 1, kStretch, kStretch + 1, std::size_t(5) << 20}) {
        SCOPED_TRACE(asked);
        const LargeBlock block(asked);
        ASSERT_FALSE(block.empty());
        EXPECT_GE(block.size(), asked);
        EXPECT_EQ(block.size() % kStretch, 0u);
        EXPECT_LT(block.size() - asked, kStretch);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % kStretch, 0u);
        // Every page reads zero at first and keeps what is written there.
        for (std::size_t at = 0; at < block.size(); at += page) {
            ASSERT_EQ(block.data()[at], 0) << at;
            ASSERT_EQ(block.data()[at + page - 1], 0) << at;
            block.data()[at] = char(at / page % 251 + 1);
            block.data()[at + page - 1] = char(at / page % 241 + 1);
        }
        for (std::size_t at = 0; at < block.size(); at += page) {
            ASSERT_EQ(block.data()[at], char(at / page % 251 + 1)) << at;
            ASSERT_EQ(block.data()[at + page - 1], char(at / page % 241 + 1)) << at;
        }
    }
}

TEST(LargeBlock, NothingAskedIsAnEmptyBlock)
{
    const LargeBlock none(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.data(), nullptr);
    const LargeBlock unmade;
    EXPECT_TRUE(unmade.empty());
    // More than an address space holds: refused, not wrapped around.
    const LargeBlock tooLarge(SIZE_MAX - 1);
    EXPECT_TRUE(tooLarge.empty());
}

TEST(LargeBlock, IsMarkedForLargePagesWhereTheSystemHasThem)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this system has no large pages for ordinary memory";
    const LargeBlock block(kStretch);
    ASSERT_FALSE(block.empty());
    block.data()[0] = 1;
    const std::string flags = flagsOfMapping(block.data());
    ASSERT_FALSE(flags.empty()) << "no mapping holds the block";
    std::istringstream words(flags.substr(8));
    bool marked = false;
    for (std::string word; words >> word;)
        marked = marked || word == "hg";
    EXPECT_TRUE(marked) << flags;
}

TEST(LargeBlock, AMoveHandsTheMemoryOverAndTheLastOwnerGivesItBack)
{
    LargeBlock first(kStretch);
    ASSERT_FALSE(first.empty());
    char *const memory = first.data();
    memory[0] = 7;
    LargeBlock second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.data(), memory);
    EXPECT_EQ(second.data()[0], 7);

    LargeBlock third(kStretch);
    char *const replaced = third.data();
    ASSERT_TRUE(mapped(replaced));
    third = std::move(second);
    EXPECT_EQ(third.data(), memory);
    EXPECT_TRUE(second.empty());
    // The block it held before is given back to the system.
    EXPECT_FALSE(mapped(replaced));
    {
        const LargeBlock last(std::move(third));
        EXPECT_TRUE(mapped(memory));
    }
    EXPECT_FALSE(mapped(memory));
}

} // namespace
