// Converts the General MIDI banks of the Debian packages when installed.
#include "importers/sf2_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(Sf2Smoke, TimGM6mb)
{
    const std::string bank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(bank))
        GTEST_SKIP() << bank << " is not installed (Debian package timgm6mb-soundfont)";
    const std::string folder = "/tmp/sf2smoke";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_EQ(Importers::sf2_Convert(bank, folder, folder + "/log.txt", "APCp", "uvf", {}), 0);
}

}  // namespace
