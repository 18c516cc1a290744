// The fit tests of one wave area and the choice between building the waves
// in memory or in temporary files.
#include "application/pack-compiler/CompilerSettings.h"
#include "application/pack-compiler/InstallationFile.h"

#include <gtest/gtest.h>

using Application::PackCompiler;
using Sizes = PackCompiler::VoiceWaveSizes;

namespace {
Sizes sizes(std::uint64_t add, std::uint64_t used, std::uint64_t unused)
{
    Sizes s;
    s.toAdd = add;
    s.installedUsed = used;
    s.installedUnused = unused;
    return s;
}
} // namespace

TEST(VoiceWaveSizes, FitTestsOfOneArea)
{
    struct Case {
        const char *name;
        Sizes sizes;
        std::uint64_t capacity, alignment;
        bool over;
        Sizes wrapped;
        bool purge;
    };
    const std::vector<Case> cases{
        {"unused waves crowd out a fitting selection", sizes(1000, 0, 5000), 4096, 1024, false, sizes(1024, 0, 0), true},
        {"a fresh selection too large", sizes(1024, 0, 0), 1000, 1024, true, sizes(1024, 0, 0), false},
        {"fits", sizes(1000, 1000, 0), 4096, 1024, false, sizes(1000, 1000, 0), false},
        {"rounding decides", sizes(1, 1, 0), 1024, 1024, true, sizes(2048, 0, 0), true},
        {"no alignment", sizes(1, 1, 0), 2, 0, false, sizes(1, 1, 0), false},
        {"kept waves over, unused ones too", sizes(10, 5000, 100), 4096, 1024, true, sizes(6144, 0, 0), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sizes.over(c.capacity, c.alignment), c.over);
        const Sizes wrapped = c.sizes.wrap(c.capacity, c.alignment);
        EXPECT_EQ(wrapped.toAdd, c.wrapped.toAdd);
        EXPECT_EQ(wrapped.installedUsed, c.wrapped.installedUsed);
        EXPECT_EQ(wrapped.installedUnused, c.wrapped.installedUnused);
        EXPECT_EQ(c.sizes.needsPurge(c.capacity, c.alignment), c.purge);
    }
}

TEST(VoiceWaveSizes, WavesBuildInMemoryBelowTheLimit)
{
    struct Case {
        std::int32_t limit;
        std::uint64_t kib;
        bool inMemory;
    };
    const std::vector<Case> cases{
        {2147483647, 2097151, true},
        {2147483647, 2097152, false},
        {-1, 1ull << 40, true},
        {0, 0, false},
        {1024, 0, true},
        {1024, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Application::PackCompilerSettings::isWorkableOnMemory(c.limit, c.kib), c.inMemory) << c.limit << " " << c.kib;
}

TEST(PackCompilerSettingsTest, ThePrioritySettingKeepsQtsPrioritiesAndInheritsForAnyOther)
{
    using Application::IniSpec::Custom::Compiler::Thread::toPriority;
    const struct {
        int setting;
        QThread::Priority priority;
    } cases[] = {
        {0, QThread::IdlePriority},           {2, QThread::LowPriority},
        {6, QThread::TimeCriticalPriority},   {7, QThread::InheritPriority},
        {9, QThread::InheritPriority},        {-1, QThread::InheritPriority},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toPriority(c.setting), c.priority) << c.setting;
}
