// The user-wave factory's conversion into the library's own wave form: an
// audio file becomes a KTWV copy of one channel; a file already in that form
// is copied whole, byte for byte.
#include "WavTestCodec.h"

#include "application/waves/WavesStreamFactory.h"
#include "vsf/waverom/vsf_wave_file.h"
#include "wave-tools/WaveCodec.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Application;

namespace {

class WavesToApcp : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = VSF::GetWaveCodec();
        WaveTools::installWaveCodec();
    }
    void TearDown() override { VSF::SetWaveCodec(previous); }

    static bool convert(const std::string &bytes, std::uint16_t channel, std::string &result)
    {
        std::stringbuf in(bytes, std::ios::in);
        std::stringbuf out(std::ios::out);
        const bool ok = Waves::StreamFactory::toAPCp(channel, in, out);
        result = out.str();
        return ok;
    }

    VSF::IWAVE_CODEC *previous = nullptr;
};

} // namespace

TEST_F(WavesToApcp, AnAudioFileBecomesAKtwvCopyThatIsThenCopiedWhole)
{
    const std::string wav = ApplicationTest::makeWav(2, 44100, 16, 40);
    std::string ktwv;
    ASSERT_TRUE(convert(wav, 1, ktwv)); // channels count from 0: the right one
    ASSERT_GE(ktwv.size(), 12u);
    EXPECT_EQ(ktwv.substr(0, 4), "FORM");
    EXPECT_EQ(ktwv.substr(8, 4), "KTWV");

    // The copy is already in the library's form: it passes through unchanged.
    std::string again;
    ASSERT_TRUE(convert(ktwv, 0, again));
    EXPECT_EQ(again, ktwv);
}

TEST_F(WavesToApcp, NoAudioFileOrAMissingChannelIsRefused)
{
    std::string result;
    EXPECT_FALSE(convert("not a wave at all", 0, result));
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(convert(ApplicationTest::makeWav(2, 44100, 16, 40), 2, result));
    EXPECT_TRUE(result.empty());
}
