// Combined wave streams and the voice compiler: a voice of a pack reads its
// user waves and its pack's waves, and is compiled once per install target.
// The waves are real: WAVE files stored through the user-wave store, opened
// per channel by the user-wave factory through the program's wave codec.

#include "application/compiler/CombinedWaves.h"
#include "application/compiler/Compiler.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfFacade.h"
#include "application/waves/WavesDataSource.h"
#include "application/waves/WavesStreamFactory.h"
#include "application/support/VoiceTestSupport.h"
#include "wave-tools/WaveCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

using namespace Application;
using VoiceTest::QtMessages;
using VsfTest::VOICEDATA_TEST;

namespace {

using Samples = std::vector<std::int16_t>;

// A 16-bit 44.1 kHz PCM WAVE file holding one list of samples per channel
// (all of one length).
std::string wav(const std::vector<Samples> &channels)
{
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    const auto count = static_cast<std::uint16_t>(channels.size());
    const std::size_t frames = channels.front().size();
    std::string data;
    for (std::size_t f = 0; f < frames; ++f)
        for (const Samples &channel : channels)
            data += u16(static_cast<std::uint16_t>(channel[f]));
    const std::string fmt = u16(1) + u16(count) + u32(44100) + u32(44100u * 2u * count) +
                            u16(static_cast<std::uint16_t>(2 * count)) + u16(16);
    const std::string body = "WAVE" + std::string("fmt ") + u32(static_cast<std::uint32_t>(fmt.size())) + fmt +
                             "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

Samples voiceCompilerRamp(std::int16_t from, std::int16_t step, std::size_t n)
{
    Samples out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<std::int16_t>(from + step * static_cast<std::int16_t>(i)));
    return out;
}

// The samples of a mono wave in the stored form; empty when the bytes hold none.
Samples samplesOf(const std::string &bytes)
{
    std::istringstream in(bytes);
    VSF::WAVE_DATA data;
    if (!VSF::GetWaveCodec() || !VSF::GetWaveCodec()->ReadWaveProperty(in, VSF::WAVEFORM_ANY, &data))
        return Samples();
    return data.samples;
}

std::string read(VSF::IOSTREAM_FACTORY &factory, const std::string &name)
{
    VSF::IStream *in = factory.CreateIStream(name);
    if (!in)
        return "<none>";
    const std::string bytes = VoiceTest::readAll(*in);
    factory.DestroyIStream(in);
    return bytes;
}

Samples heard(VSF::IOSTREAM_FACTORY &factory, const std::string &name)
{
    return samplesOf(read(factory, name));
}

class VoiceCompiler : public VoiceTest::StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        previousCodec = VSF::GetWaveCodec();
        WaveTools::installWaveCodec();
        waves = std::make_shared<Waves::DataSource>(
            std::make_shared<Database::WavesStorage>(dir.path().toStdString() + "/waves"));
        VsfTest::RegisterTestVoiceType();
        // The test type stands for the editable keyboard-legacy voice.
        VoiceTraits::registerClass(typeid(VOICEDATA_TEST), VSF::VOICE_TYPE_EKB_LEGACY, ContentId::PRESETVOICE);
        pack = newPack("Pack");
        ASSERT_TRUE(pack);
        userWave = storeWave("Kick", wav({left, right}));
        ASSERT_TRUE(userWave);
        std::ostringstream ktwv;
        ASSERT_NE(VSF::GetWaveCodec()->WriteKTWV(ktwv, packSamples, VSF::KTWV_SETTING()), 0u);
        packWave = put(pack->key(), "Snare", ktwv.str());
        ASSERT_TRUE(packWave);
    }
    void TearDown() override
    {
        VoiceTraits::unregisterClass(typeid(VOICEDATA_TEST));
        VSF::SetWaveCodec(previousCodec);
    }

    // A wave file stored as a user wave, as the wave list imports one.
    std::shared_ptr<Database::IBlob> storeWave(const std::string &title, const std::string &bytes)
    {
        std::istringstream in(bytes);
        auto blob = Database::Manipulator::import(*waves, in, Database::Tag(title, "s", "", ""), "");
        waves->commit();
        return blob;
    }

    // A voice of the test type whose element 0 plays channel 1 of the user
    // wave and whose element 1 plays the wave of the pack.
    std::string voiceFile()
    {
        auto voice = VSF::FACTORY::CreateUVFBlock(
            std::make_unique<VOICEDATA_TEST>(VsfParts::StreamFactory::Empty::instance()), 2, "");
        for (std::uint32_t w : {0u, 1u}) {
            voice->GetpWvfm(w)->CreateKeybank(0);
            voice->CreateSample(w, 0, 0);
        }
        voice->GetpWvfm(0)->Sample(0, 0).waveFile = userWave->key() + "/1";
        voice->GetpWvfm(1)->Sample(0, 0).waveFile = nameIn(packWave->key());
        std::ostringstream out;
        voice->Output(out);
        return out.str();
    }

    const Samples left = voiceCompilerRamp(-300, 7, 48);
    const Samples right = voiceCompilerRamp(500, -11, 48);
    const Samples packSamples = voiceCompilerRamp(20, 3, 32);
    VSF::IWAVE_CODEC *previousCodec = nullptr;
    std::shared_ptr<Waves::DataSource> waves;
    std::shared_ptr<Database::IBlob> pack, userWave, packWave;
};

TEST_F(VoiceCompiler, CombinedWavesFindUserWavesFirstThenThePacksOwn)
{
    // A mono user wave titled like the pack's wave: the user waves are asked first.
    const auto shadow = storeWave(nameIn(packWave->key()), wav({voiceCompilerRamp(1, 1, 16)}));
    ASSERT_TRUE(shadow);
    ASSERT_NE(shadow->key(), userWave->key());
    Voice::CombinedWaves combined(*waves, *store, pack->key());

    const struct {
        std::string name;
        Samples expected;
        const char *why;
    } cases[] = {
        {userWave->key() + "/0", left, "a user wave's channel 0"},
        {userWave->key() + "/1", right, "and its channel 1, each as a mono wave"},
        {"Kick", left, "a user wave's title names its channel 0"},
        {nameIn(packWave->key()), voiceCompilerRamp(1, 1, 16), "a user wave shadows a pack item of its name"},
        {shadow->key() + "/0", voiceCompilerRamp(1, 1, 16), "by key as well"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(heard(combined, c.name), c.expected) << c.name << ": " << c.why;

    // Without the shadowing user wave the pack's own wave is found.
    waves->erase(shadow->key());
    Voice::CombinedWaves after(*waves, *store, pack->key());
    EXPECT_EQ(heard(after, nameIn(packWave->key())), packSamples);

    QtMessages messages;
    for (const std::string &nowhere : {std::string("nowhere"), shadow->key() + "/1", userWave->key() + "/2"}) {
        EXPECT_THROW(after.CreateIStream(nowhere), std::runtime_error) << nowhere;
        EXPECT_TRUE(messages.has(QtCriticalMsg, "CreateIStream " + nowhere)) << nowhere;
    }
    EXPECT_EQ(after.CreateIOStream("x"), nullptr);
    EXPECT_TRUE(messages.has(QtCriticalMsg, "CreateIOStream x"));
}

// Every stream goes back to the factory that made it: the user-wave factory
// lets go of its own, the pack's reader of the rest, and nothing leaks.
TEST_F(VoiceCompiler, CombinedWavesCloseEachStreamWhereItWasMade)
{
    auto users = std::make_shared<Waves::StreamFactory>(*waves);
    VSF::IStream *user = nullptr;
    QtMessages messages;
    {
        auto reader = std::make_shared<VsfParts::StreamFactory::DatabaseReader>(*store, pack->key());
        Voice::CombinedWaves combined(users, reader);
        user = combined.CreateIStream(userWave->key() + "/0");
        VSF::IStream *own = combined.CreateIStream(nameIn(packWave->key()));
        ASSERT_NE(user, nullptr);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(samplesOf(VoiceTest::readAll(*own)), packSamples);
        combined.DestroyIStream(own);
        combined.DestroyIStream(user);
    }
    EXPECT_FALSE(users->destroyIf(user)) << "already closed by the combined factory";
    EXPECT_FALSE(messages.has(QtDebugMsg, "leaks"));
}

// The user-wave factory serves the voice files' XML like every factory: a
// voice whose waves are all user waves is written and read back through it
// alone. It writes no wave.
TEST_F(VoiceCompiler, TheUserWaveFactoryAloneWritesAndReadsAVoiceOfUserWaves)
{
    Waves::StreamFactory users(*waves);
    auto voice = VSF::FACTORY::CreateUVFBlock(std::make_unique<VOICEDATA_TEST>(users), 1, "");
    voice->GetpWvfm(0)->CreateKeybank(0);
    voice->CreateSample(0, 0, 0);
    voice->GetpWvfm(0)->Sample(0, 0).waveFile = userWave->key() + "/0";
    std::ostringstream out;
    voice->Output(out);

    std::istringstream in(out.str());
    const auto back = VsfFacade::createVoiceData(in, users, "");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetpWvfm(0)->Sample(0, 0).waveFile, userWave->key() + "/0");
    EXPECT_TRUE(back->SetWavefile(0, 0, 0, userWave->key() + "/0", VSF::WAVEFORM_ANY));

    QtMessages messages;
    EXPECT_EQ(users.CreateOStream(), nullptr);
    EXPECT_TRUE(messages.has(QtCriticalMsg, "CreateOStream"));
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
        EXPECT_EQ(voice->GetpWvfm(0)->Sample(0, 0).waveFile, userWave->key() + "/1");
        EXPECT_TRUE(voice->SetWavefile(0, 0, 0, userWave->key() + "/1", VSF::WAVEFORM_ANY));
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
    EXPECT_EQ(heard(first->StreamFactory(), userWave->key() + "/1"), right);
    EXPECT_EQ(heard(first->StreamFactory(), nameIn(packWave->key())), packSamples);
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
    EXPECT_EQ(heard(voice->StreamFactory(), userWave->key() + "/1"), right);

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

    // The ROM generation's pitch-up reads the pitch of the voice's type; a
    // type that gives none is refused, and nothing is cached.
    Voice::Compiler rom(dir.path().toStdString(), *store, *waves, Voice::CompileTarget{"Arvena", 2}, true);
    EXPECT_FALSE(rom.voice(*blob, false));
    EXPECT_EQ(rom.lookup(voice.get()), "");

    // Pitch-up off, or a chip that needs none: no temporary store at all.
    Voice::Compiler off(dir.path().toStdString(), *store, *waves, Voice::CompileTarget{"Arvena", 2}, false, steps);
    ASSERT_TRUE(off.voice(*blob, false));
    EXPECT_FALSE(off.temporary());
    off.swapOut().log("nothing");
}

}  // namespace
