// The name scrambler of the log: printable round trips, zero bytes, folders
// dropped.
#include "foundation/core/StrUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string scrambled(std::string text)
{
    StrUtil::obfuscate(&text[0], static_cast<unsigned long>(text.size()));
    return text;
}

std::string restored(std::string text)
{
    StrUtil::unobfuscate(&text[0], static_cast<unsigned long>(text.size()));
    return text;
}

bool isPrintable(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte <= 0x7E;
}

TEST(StrUtil, EveryPrintableTextRoundTrips)
{
    std::string all;
    for (int c = 0x20; c <= 0x7E; ++c)
        all += static_cast<char>(c);
    // Each character at many positions, so every shift meets every character.
    std::string text;
    for (int i = 0; i < 97; ++i)
        text += all.substr(static_cast<std::size_t>(i) % all.size()) + all;
    const std::string out = scrambled(text);
    EXPECT_NE(text, out);
    EXPECT_EQ(text.size(), out.size());
    EXPECT_EQ(text, restored(out));
}

TEST(StrUtil, AnyNonZeroByteBecomesPrintableAndZeroBytesStay)
{
    std::string text;
    for (int c = 0; c <= 0xFF; ++c)
        text += static_cast<char>(c);
    text += std::string(3, '\0') + "tail";
    const std::string out = scrambled(text);
    ASSERT_EQ(text.size(), out.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            EXPECT_EQ('\0', out[i]) << i;
        else
            EXPECT_TRUE(isPrintable(out[i])) << i;
    }
}

TEST(StrUtil, EqualNamesScrambleAlikeAndNullBufferIsLeftAlone)
{
    EXPECT_EQ(scrambled("Thread.cpp"), scrambled("Thread.cpp"));
    EXPECT_NE(scrambled("Thread.cpp"), scrambled("Thread.cxx"));
    StrUtil::obfuscate(nullptr, 10);
    StrUtil::unobfuscate(nullptr, 10);
}

TEST(StrUtil, FileNameScramblerDropsTheFolder)
{
    const QString name = arc_debug_obfuscate_filename("/home/build/src/foundation/Core/Log.cpp");
    EXPECT_EQ(QString::fromStdString(scrambled("Log.cpp")), name);
    EXPECT_EQ(name, arc_debug_obfuscate_filename("Log.cpp"));
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    EXPECT_TRUE(arc_debug_obfuscate_filename(nullptr).isEmpty());
    EXPECT_TRUE(arc_debug_obfuscate_filename("folder/").isEmpty());
}

} // namespace
