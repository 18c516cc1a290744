// Combined wave streams and the voice compiler: a voice of a pack reads its
// user waves and its pack's waves, and is compiled once per install target.

#include "Application/Compiler/CombinedWaves.h"
#include "Application/Compiler/Compiler.h"
#include "Application/Voice/VoiceTraits.h"
#include "Application/Voice/VsfFacade.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/support/FakeWaveCodec.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Application;
using VoiceTest::QtMessages;
using VsfTest::VOICEDATA_TEST;

namespace {

std::string read(VSF::IOSTREAM_FACTORY &factory, const std::string &name)
{
    VSF::IStream *in = factory.CreateIStream(name);
    if (!in)
        return "<none>";
    const std::string bytes = VoiceTest::readAll(*in);
    factory.DestroyIStream(in);
    return bytes;
}

class VoiceCompiler : public VoiceTest::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        waves = std::make_shared<Database::WavesStorage>(dir.path().toStdString() + "/waves");
        VsfTest::RegisterTestVoiceType();
        // The test type stands for the editable keyboard-legacy voice.
        VoiceTraits::registerClass(typeid(VOICEDATA_TEST), VSF::VOICE_TYPE_EKB_LEGACY, ContentId::PRESETVOICE);
        pack = newPack("Pack");
        ASSERT_TRUE(pack);
        wavePack = waves->insert("", Database::Tag("Waves", "", "", ""));
        ASSERT_TRUE(wavePack);
        std::istringstream audio(VsfTest::fakeAudio("KTWV", 1));
        userWave = Database::Manipulator::import(*waves, audio, Database::Tag("Kick", "APCp", "", ""), wavePack->key());
        ASSERT_TRUE(userWave);
        packWave = put(pack->key(), "Snare", VsfTest::fakeAudio("AIFF", 1));
        ASSERT_TRUE(packWave);
    }
    void TearDown() override { VoiceTraits::unregisterClass(typeid(VOICEDATA_TEST)); }

    // A voice of the test type whose element 0 plays a user wave and whose
    // element 1 plays a wave of the pack.
    std::string voiceFile()
    {
        auto voice = VSF::FACTORY::CreateUVFBlock(
            std::make_unique<VOICEDATA_TEST>(VsfParts::StreamFactory::Empty::instance()), 2, "");
        for (std::uint32_t w : {0u, 1u}) {
            voice->GetpWvfm(w)->CreateKeybank(0);
            voice->CreateSample(w, 0, 0);
        }
        voice->GetpWvfm(0)->Sample(0, 0).waveFile = userWave->key() + "/0";
        voice->GetpWvfm(1)->Sample(0, 0).waveFile = nameIn(packWave->key());
        std::ostringstream out;
        voice->Output(out);
        return out.str();
    }

    VsfTest::FakeWaveCodec codec;
    std::shared_ptr<Database::WavesStorage> waves;
    std::shared_ptr<Database::IBlob> pack, wavePack, userWave, packWave;
};

TEST_F(VoiceCompiler, CombinedWavesFindUserWavesFirstThenThePacksOwn)
{
    Voice::CombinedWaves combined(*waves, *store, pack->key());
    EXPECT_EQ(read(combined, userWave->key() + "/0"), VsfTest::fakeAudio("KTWV", 1));
    EXPECT_EQ(read(combined, userWave->key() + "/1"), VsfTest::fakeAudio("KTWV", 1)) << "any channel of the wave";
    EXPECT_EQ(read(combined, nameIn(packWave->key())), VsfTest::fakeAudio("AIFF", 1));

    QtMessages messages;
    EXPECT_THROW(combined.CreateIStream("nowhere"), std::runtime_error);
    EXPECT_TRUE(messages.has(QtCriticalMsg, "CreateIStream nowhere"));
    EXPECT_EQ(combined.CreateIOStream("x"), nullptr);
    EXPECT_TRUE(messages.has(QtCriticalMsg, "CreateIOStream x"));
}

TEST_F(VoiceCompiler, TwoWavesWrittenAfterOneReservationShareTheTitle)
{
    Voice::CombinedWaves combined(*waves, *store, pack->key());
    ASSERT_NE(combined.writer(), nullptr);
    combined.writer()->reserveName("Imported");
    std::vector<std::string> names;
    for (const char *bytes : {"one", "two"}) {
        VSF::OStream *out = combined.CreateOStream();
        ASSERT_NE(out, nullptr);
        *out << bytes;
        names.push_back(combined.DestroyOStream(out));
    }
    for (const auto &name : names) {
        Database::Tag tag;
        store->query(pack->key() + "/" + name)->tag(&tag);
        EXPECT_EQ(tag.title, "Imported");
    }
    EXPECT_EQ(read(combined, names[1]), "two");

    Voice::CombinedWaves readOnly(nullptr, nullptr);
    QtMessages messages;
    EXPECT_THROW(readOnly.CreateOStream(), std::runtime_error);
    EXPECT_TRUE(messages.has(QtCriticalMsg, "CreateOStream"));
}

TEST_F(VoiceCompiler, AVoiceWithAUserWaveIsStoredReadBackCompiledOnceAndFound)
{
    const auto blob = put(pack->key(), "Grand", voiceFile(), "uvf.legacy.y.preset");
    ASSERT_TRUE(blob);

    // Read back through the combined streams: both waves load.
    {
        Voice::CombinedWaves combined(*waves, *store, pack->key());
        std::istringstream in(contentOf(blob->key()));
        auto voice = VsfFacade::createVoiceData(in, combined, pack->key());
        ASSERT_TRUE(voice);
        EXPECT_EQ(voice->GetpWvfm(0)->Sample(0, 0).waveFile, userWave->key() + "/0");
        EXPECT_TRUE(voice->SetWavefile(0, 0, 0, userWave->key() + "/0", VSF::WAVEFORM_ANY));
        EXPECT_TRUE(voice->SetWavefile(1, 0, 0, nameIn(packWave->key()), VSF::WAVEFORM_ANY));
    }

    Voice::Compiler compiler(dir.path().toStdString(), *store, *waves, Voice::CompileTarget::of("Arvena"), false);
    const auto first = compiler.voice(*blob, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Label(), "") << "an editable voice forgets its path when asked";
    const auto again = compiler.voice(*blob, false);
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(compiler.lookup(first.get()), blob->key());
    const auto copy = std::shared_ptr<VSF::VOICEDATA>(first->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(compiler.lookup(copy.get()), "") << "identity, not equality";
    // The compiled voice reads its waves through the factory kept with it.
    EXPECT_EQ(read(first->StreamFactory(), userWave->key() + "/0"), VsfTest::fakeAudio("KTWV", 1));
    EXPECT_FALSE(compiler.temporary()) << "no pitch-up asked";
}

TEST_F(VoiceCompiler, OtherVoicesKeepTheirPackAsTheirPath)
{
    VoiceTraits::registerClass(typeid(VOICEDATA_TEST), VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE);
    const auto blob = put(pack->key(), "Grand", voiceFile(), "uvf");
    Voice::Compiler compiler(dir.path().toStdString(), *store, *waves, Voice::CompileTarget::of("Arvena"), false);
    const auto voice = compiler.voice(*blob, true);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->Label(), pack->key());
}

TEST_F(VoiceCompiler, AVoiceTheModelCannotTakeIsNeverCached)
{
    const auto blob = put(pack->key(), "Grand", voiceFile(), "uvf");
    Voice::Compiler compiler(dir.path().toStdString(), *store, *waves, Voice::CompileTarget::of("no such model"),
                             true);
    EXPECT_FALSE(compiler.voice(*blob, false));
    EXPECT_FALSE(compiler.voice(*blob, false));
    EXPECT_EQ(compiler.lookup(nullptr), "");
    const auto broken = put(pack->key(), "Broken", "<voiceData version=\"1.10\">", "uvf");
    EXPECT_FALSE(compiler.voice(*broken, false));
}

TEST_F(VoiceCompiler, PitchUpTargetsWriteIntoTheTemporaryStore)
{
    const auto blob = put(pack->key(), "Grand", voiceFile(), "uvf");
    int made = 0;
    Voice::Pitchup steps;
    steps.limits = [](const VSF::VOICEDATA &, VSF::BIN_TYPE bin) {
        EXPECT_EQ(bin, VSF::BIN_TYPE_TGM3);
        return Voice::Pitchup::Limits{{0, {{0, 12}}}};
    };
    steps.make = [&](VSF::VOICEDATA &voice, VSF::IOSTREAM_FACTORY &factory, const Voice::Pitchup::Limits &limits,
                     bool reuse) {
        ++made;
        EXPECT_TRUE(reuse);
        EXPECT_EQ(limits.size(), 1u);
        // A pitched-up copy lands in the temporary store and is bound.
        VSF::OStream *out = factory.CreateOStream();
        *out << "pitched";
        voice.GetpWvfm(0)->Sample(0, 0).waveFile = factory.DestroyOStream(out);
        return true;
    };
    Voice::Compiler compiler(dir.path().toStdString(), *store, *waves, Voice::CompileTarget{"Arvena", 2}, true,
                             steps);
    QtMessages messages;
    const auto voice = compiler.voice(*blob, false);
    ASSERT_TRUE(voice);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(compiler.temporary());
    EXPECT_TRUE(messages.has(QtDebugMsg, blob->key() + " 0 0 0 0")) << "figures logged before the waves are made";
    EXPECT_EQ(voice->GetpWvfm(0)->Sample(0, 0).waveFile, "1");
    EXPECT_EQ(read(voice->StreamFactory(), "1"), "pitched");
    EXPECT_EQ(read(voice->StreamFactory(), userWave->key() + "/0"), VsfTest::fakeAudio("KTWV", 1));

    compiler.swapOut();
    Voice::Streams::Temporary::Statistic s;
    compiler.temporary()->statistic(&s);
    EXPECT_EQ(s.files, 1u);
    EXPECT_EQ(read(voice->StreamFactory(), "1"), "pitched");

    // A failed pitch-up caches nothing.
    steps.make = [](VSF::VOICEDATA &, VSF::IOSTREAM_FACTORY &, const Voice::Pitchup::Limits &, bool) {
        return false;
    };
    Voice::Compiler failing(dir.path().toStdString(), *store, *waves, Voice::CompileTarget{"Arvena", 3}, true, steps);
    EXPECT_FALSE(failing.voice(*blob, false));
    EXPECT_TRUE(messages.has(QtCriticalMsg, blob->key()));

    // Pitch-up off, or a chip that needs none: no temporary store at all.
    Voice::Compiler off(dir.path().toStdString(), *store, *waves, Voice::CompileTarget{"Arvena", 2}, false, steps);
    ASSERT_TRUE(off.voice(*blob, false));
    EXPECT_FALSE(off.temporary());
    off.swapOut().log("nothing");
}

}  // namespace
