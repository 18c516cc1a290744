// The pack compiler's user waves through the real voice compiler and ROM
// generator: a queued wave counts as wave bytes to add, erasing it takes
// them back, and a wave without stored wave keys or one the compiler never
// held changes nothing.
#include "foundation/core/ContentTraits.h"
#include "foundation/core/VoiceContentReader.h"
#include "application/pack-compiler/PackCompiler.h"
#include "application/target/InstallTarget.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/waves/DataModelWave.h"
#include "TargetFixture.h"
#include "application/support/WaveTargetFixture.h"
#include "WavTestCodec.h"
#include "wave-tools/WaveCodec.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Application;

namespace {

class PackCompilerWaveJob : public ApplicationTest::WaveTargetFixture {
protected:
    std::shared_ptr<Database::IBlob> wave(const std::string &key) { return facade->data.source.wave->query(key); }

    std::unique_ptr<PackCompiler> compiler()
    {
        return std::make_unique<PackCompiler>(facade->data.source.pack->source(), *facade->data.source.wave,
                                              facade->target(QStringLiteral("AR-1")));
    }

};

} // namespace

TEST_F(PackCompilerWaveJob, AQueuedWaveCountsUntilErasedAndUnknownWavesChangeNothing)
{
    arvena(QStringLiteral("AR-1"), 40);
    start();
    ASSERT_TRUE(open("AR-1"));
    const std::string kick = userWave("Kick.wav", 30000);
    const std::string snare = userWave("Snare.wav", 60000);
    ASSERT_FALSE(kick.empty());
    ASSERT_FALSE(snare.empty());
    // A blob the waves store holds no wave keys for: a pack item.
    const std::string song = item(pack("Demo"), "Song", "mid", "MThd-song");
    const auto notAWave = facade->data.source.pack->query(song);
    ASSERT_TRUE(notAWave);

    const auto compiling = compiler();
    PackCompiler::Queue &queue = compiling->queue();
    EXPECT_FALSE(compiling->pushWave(nullptr, &queue));

    ASSERT_TRUE(compiling->pushWave(notAWave, &queue));
    compiling->sync();
    EXPECT_EQ(compiling->wholeWaveToBeInstalled(), 0u) << "no wave keys: nothing added";

    ASSERT_TRUE(compiling->pushWave(wave(kick), &queue));
    compiling->sync();
    const std::uint64_t kickOnly = compiling->wholeWaveToBeInstalled();
    EXPECT_GT(kickOnly, 0u) << "the queued wave is to be installed";

    ASSERT_TRUE(compiling->pushWave(wave(snare), &queue));
    compiling->sync();
    const std::uint64_t both = compiling->wholeWaveToBeInstalled();
    EXPECT_GT(both, kickOnly) << "a second, longer wave adds its own bytes";

    const struct {
        const char *what;
        std::shared_ptr<Database::IBlob> wave;
        std::uint64_t expected;
    } erased[] = {
        {"a blob without wave keys changes nothing", notAWave, both},
        {"erasing the longer wave leaves the first", wave(snare), kickOnly},
        {"a wave no longer held changes nothing", wave(snare), kickOnly},
        {"erasing the last wave leaves nothing to add", wave(kick), 0},
    };
    for (const auto &c : erased) {
        ASSERT_TRUE(compiling->eraseWave(c.wave, &queue)) << c.what;
        compiling->sync();
        EXPECT_EQ(compiling->wholeWaveToBeInstalled(), c.expected) << c.what;
    }

    // Queued again after its erasure, the wave counts as before.
    ASSERT_TRUE(compiling->pushWave(wave(kick), &queue));
    compiling->sync();
    EXPECT_EQ(compiling->wholeWaveToBeInstalled(), kickOnly);
}
