// The ROM generator: settings per ROM type, registration, wave sizes against
// the installed waves, and the voice and wave images read back as the tone
// generator reads them.

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RomImageReader.h"
#include "vsf/support/RomSupport.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"
#include "application/voice/VsfStreams.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voicerom/vsf_romgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace VSF;
using namespace VsfTest;
using Application::VsfParts::XmlReader;
using Application::VsfParts::XmlWriter;

namespace {

constexpr std::uint64_t Low(std::uint64_t packed) { return packed & 0xFFFFFFFFu; }
constexpr std::uint64_t High(std::uint64_t packed) { return packed >> 32; }

struct Fixture {
    MemoryStreamFactory waves;  // where the voices read their waves
    MemoryStreamFactory none;   // the generator's own factory: holds nothing
    SampleWaveCodec codec;
    std::vector<std::unique_ptr<VOICEDATA>> voices;

    Fixture() { RegisterTestVoiceType(); }

    VOICEDATA &voice(unsigned msb, unsigned lsb, unsigned program)
    {
        voices.push_back(std::make_unique<VOICEDATA_TEST>(waves));
        numberVoice(*voices.back(), msb, lsb, program, 0);
        return *voices.back();
    }
    // A voice playing one mono wave `key` of `samples` samples looped from
    // `loopStart` to `loopEnd`.
    VOICEDATA &monoVoice(unsigned program, const std::string &key, std::size_t samples, std::uint32_t loopStart,
                         std::uint32_t loopEnd)
    {
        waves.put(key, sampleWave(ramp(samples), loopStart, loopEnd));
        VOICEDATA &v = voice(0, 0, program);
        EXPECT_TRUE(addKeybank(v, 0, 0, {key}));
        return v;
    }
};

std::string Saved(const VSF_ROMGENERATOR &generator)
{
    std::ostringstream out;
    {
        XmlWriter writer(out);
        EXPECT_TRUE(generator.SaveInstalledWaveInfo(writer));
    }
    return out.str();
}

bool Load(VSF_ROMGENERATOR &generator, const std::string &xml)
{
    std::istringstream in(xml);
    XmlReader reader(in);
    return generator.LoadInstalledWaveInfo(reader);
}

std::int16_t StoredSample(const std::string &payload, std::uint64_t at)
{
    return static_cast<std::int16_t>((static_cast<unsigned char>(payload.at(2 * at)) << 8) |
                                     static_cast<unsigned char>(payload.at(2 * at + 1)));
}

}  // namespace

TEST(RomGenerator, SettingFollowsTheRomTypeAlone)
{
    struct Case {
        std::int32_t rom;
        BIN_TYPE bin;
        ENDIAN_TYPE endian;
    };
    const Case cases[] = {
        {0, BIN_TYPE_TGM2, ENDIAN_BIG},       {1, BIN_TYPE_TGL4, ENDIAN_BIG},
        {2, BIN_TYPE_TGM3_NAND, ENDIAN_BIG},  {3, BIN_TYPE_TGM3_NAND, ENDIAN_LITTLE},
        {4, BIN_TYPE_TGM3_NAND, ENDIAN_LITTLE},
    };
    MemoryStreamFactory factory;
    for (const Case &c : cases) {
        VSF_ROMGENERATOR generator(factory, c.rom, 0, UVF_BINARY_VERSION::Version1_1(), "Arvena");
        EXPECT_EQ(generator.Setting().binType, c.bin) << c.rom;
        EXPECT_EQ(generator.Setting().endian, c.endian) << c.rom;
        EXPECT_EQ(generator.Setting().product, "Arvena");
        EXPECT_EQ(generator.Setting().version, UVF_BINARY_VERSION::Version1_1());
    }
    for (std::int32_t bad : {5, 100, -1}) {
        try {
            VSF_ROMGENERATOR generator(factory, bad, 0, UVF_BINARY_VERSION::LatestVersion(), "");
            ADD_FAILURE() << bad << " was accepted";
        } catch (ERRCODE code) {
            EXPECT_EQ(code, 4101) << bad;
        }
    }
}

TEST(RomGenerator, AddAndRemoveKeepOneRegistrationPerVoice)
{
    Fixture f;
    VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    VOICEDATA &a = f.monoVoice(0, "A", 100, 0, 100);
    VOICEDATA &b = f.monoVoice(1, "A", 100, 0, 100);

    EXPECT_FALSE(generator.Add(nullptr));
    EXPECT_FALSE(generator.Remove(&a));  // not registered
    EXPECT_TRUE(generator.Add(&a));
    EXPECT_FALSE(generator.Add(&a));
    const std::uint64_t one = generator.GetWaveSize_add();
    EXPECT_GT(one, 0u);
    b.GetpWvfm(0)->Sample(0, 0).sampleSize = 100000;  // another size for the same key
    b.GetpWvfm(0)->Sample(0, 0).loopEndPoint = 100000;
    RecordingMessenger messages;
    EXPECT_TRUE(generator.Add(&b));
    EXPECT_EQ(generator.GetWaveSize_add(), one);  // the shared wave counts once, at its first size
    EXPECT_TRUE(messages.has(VMSG::LEVEL_WARNING, MSGCODE_WAVEROM, "A: Size differs; the first size holds."));
    EXPECT_TRUE(generator.Remove(&a));
    EXPECT_FALSE(generator.Remove(&a));
    EXPECT_EQ(generator.GetWaveSize_add(), one);  // b still plays it
    EXPECT_TRUE(generator.Remove(&b));
    EXPECT_EQ(generator.GetWaveSize_add(), 0u);
    EXPECT_EQ(generator.VoiceCount(), 0u);
    EXPECT_TRUE(generator.Add(&a));  // registered again after removal
}

TEST(RomGenerator, NumbersThatCannotSizeWaveMemoryAreRefused)
{
    struct Case {
        const char *what;
        UVF_WAVE_TYPE type;
        std::int32_t size, loopStart, loopEnd, loopStartFrame, loopEndFrame;
        bool refused;
    };
    const Case cases[] = {
        {"negative size", WAVE_TYPE_LINEAR16, -1, 0, 10, 0, 0, true},
        {"negative loop start", WAVE_TYPE_LINEAR16, 100, -5, 10, 0, 0, true},
        {"negative loop end", WAVE_TYPE_LINEAR16, 100, 0, -10, 0, 0, true},
        {"loop start past loop end", WAVE_TYPE_LINEAR16, 100, 50, 40, 0, 0, true},
        {"loop start frame past loop end frame", WAVE_TYPE_WXC, 100, 0, 100, 5, 4, true},
        {"negative loop end frame", WAVE_TYPE_LINEAR16_FRAME, 100, 0, 100, 0, -1, true},
        // A linear wave does not use its frame fields.
        {"unused frame fields", WAVE_TYPE_LINEAR16, 100, 0, 100, 5, -1, false},
    };
    for (const Case &c : cases) {
        Fixture f;
        VOICEDATA &v = f.monoVoice(0, "W", 100, 0, 100);
        UVF_SAMPLE &s = v.GetpWvfm(0)->Sample(0, 0);
        s.waveType = c.type;
        s.sampleSize = c.size;
        s.loopStartPoint = c.loopStart;
        s.loopEndPoint = c.loopEnd;
        s.loopStartFrame = c.loopStartFrame;
        s.loopEndFrame = c.loopEndFrame;
        VSF_ROMGENERATOR generator(f.none, 2, 0, UVF_BINARY_VERSION::Version1_1(), "");
        RecordingMessenger messages;
        EXPECT_EQ(generator.Add(&v), !c.refused) << c.what;
        EXPECT_EQ(messages.has(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM, "W: Invalid loop or size."), c.refused) << c.what;
        EXPECT_EQ(generator.GetWaveSize_add() == 0, c.refused) << c.what;
        EXPECT_EQ(generator.IsRegistered(&v), !c.refused) << c.what;
    }
}

TEST(RomGenerator, NoVoiceGivesNoImage)
{
    MemoryStreamFactory factory;
    for (std::int32_t rom = 0; rom <= 4; ++rom) {
        VSF_ROMGENERATOR generator(factory, rom, 0, UVF_BINARY_VERSION::Version1_1(), "");
        std::ostringstream voice, wave;
        EXPECT_EQ(generator.GetVoiceROMSize(), 0u);
        EXPECT_FALSE(generator.MakeVoiceRom(voice, true));
        EXPECT_FALSE(generator.MakeRom(voice, wave, WAVEROM_OFFSET_SET(), true));
        EXPECT_EQ(generator.GetTotalWaveSize(), 0u);
    }
}

TEST(RomGenerator, WavesCountInTheirAreaInWholeKibibytes)
{
    struct Case {
        const char *what;
        std::int32_t rom;
        std::size_t samples;
        std::uint32_t loopStart, loopEnd;
        std::uint64_t download, stream;  // KiB
    };
    const Case cases[] = {
        // 160 bytes: the download area of the NAND chip, 32-byte aligned.
        {"smallest NAND wave", 2, 10, 0, 10, 1, 0},
        {"smallest NAND wave, little-endian", 3, 10, 0, 10, 1, 0},
        // 8,192 bytes: whole pages in the stream area.
        {"long NAND wave", 2, 5000, 1000, 4001, 0, 8},
        // The built-in tone generator streams everything, a page at least.
        {"smallest wave, built-in", 4, 10, 0, 10, 0, 4},
        // One area on the older chips: 2 x 10 + 8 bytes.
        {"smallest TGM2 wave", 0, 10, 0, 10, 1, 0},
        {"one MiB TGM2 wave", 0, 524284, 0, 524284, 1024, 0},
    };
    for (const Case &c : cases) {
        Fixture f;
        VOICEDATA &v = f.monoVoice(0, "W", c.samples, c.loopStart, c.loopEnd);
        VSF_ROMGENERATOR generator(f.none, c.rom, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&v)) << c.what;
        EXPECT_EQ(Low(generator.GetWaveSize_add()), c.download) << c.what;
        EXPECT_EQ(High(generator.GetWaveSize_add()), c.stream) << c.what;
        EXPECT_EQ(generator.GetTotalWaveSize(), generator.GetWaveSize_add()) << c.what;
        EXPECT_EQ(generator.GetWaveSize_installed_used(), 0u) << c.what;
    }
}

TEST(RomGenerator, AStereoPairSplitAcrossTheAreasGoesToTheStreamArea)
{
    Fixture f;
    f.waves.put("short", sampleWave(ramp(10), 0, 10));
    f.waves.put("long", sampleWave(ramp(5000), 1000, 4001));
    VOICEDATA &v = f.voice(0, 0, 0);
    ASSERT_TRUE(addKeybank(v, 0, 0, {"short", "long"}));
    VSF_ROMGENERATOR generator(f.none, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&v));
    EXPECT_EQ(Low(generator.GetWaveSize_add()), 0u);
    EXPECT_EQ(High(generator.GetWaveSize_add()), 12u);  // one page + two pages
}

TEST(RomGenerator, InstalledWavesMoveBetweenAddUsedAndUnused)
{
    Fixture f;
    VOICEDATA &v = f.monoVoice(0, "played", 10, 0, 10);
    VSF_ROMGENERATOR generator(f.none, 2, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&v));
    ASSERT_EQ(generator.GetWaveSize_add(), 1u);

    const std::string cache =
        "<installedWaves version=\"1\" romType=\"2\" downloadEnd=\"8352\" streamEnd=\"0\">"
        "<wave key=\"played\" area=\"download\" address=\"32\" frame=\"2\" chip=\"0\" preload=\"65535\" "
        "loopStartData=\"1\" bytes=\"160\"/>"
        "<wave key=\"gone\" area=\"download\" address=\"112\" frame=\"7\" chip=\"0\" preload=\"65535\" "
        "loopStartData=\"1\" bytes=\"8192\"/>"
        "</installedWaves>";
    ASSERT_TRUE(Load(generator, cache));
    EXPECT_EQ(generator.GetWaveSize_add(), 0u);
    EXPECT_EQ(generator.GetWaveSize_installed_used(), 1u);
    EXPECT_EQ(generator.GetWaveSize_installed_unused(), 8u);
    EXPECT_EQ(generator.GetTotalWaveSize(), 1u);

    // Withdrawing the voice leaves both installed waves unused.
    ASSERT_TRUE(generator.Remove(&v));
    EXPECT_EQ(generator.GetWaveSize_installed_used(), 0u);
    EXPECT_EQ(generator.GetWaveSize_installed_unused(), 9u);
    ASSERT_TRUE(generator.Add(&v));

    generator.ClearInstalledWaveInfo();
    EXPECT_EQ(generator.GetWaveSize_add(), 1u);
    EXPECT_EQ(generator.GetWaveSize_installed_used(), 0u);
    EXPECT_EQ(generator.GetWaveSize_installed_unused(), 0u);

    // A cache of another chip's memory is refused and leaves none.
    RecordingMessenger messages;
    std::string other = cache;
    other.replace(other.find("romType=\"2\""), 11, "romType=\"3\"");
    EXPECT_FALSE(Load(generator, other));
    EXPECT_TRUE(messages.has(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM_CACHE, "romType: Invalid value."));
    EXPECT_EQ(generator.GetWaveSize_add(), 1u);
    EXPECT_EQ(generator.GetWaveSize_installed_unused(), 0u);
}

TEST(RomGenerator, OneVoiceWithEightEmptyWaveformsReadsBackAsTheToneGeneratorReadsIt)
{
    Fixture f;
    VOICEDATA &v = f.voice(63, 4, 0);
    for (std::uint32_t n = 0; n < 8; ++n)
        v.CreateWaveform(n);
    VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&v));
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, false));
    const std::string image = out.str();
    EXPECT_EQ(generator.GetVoiceROMSize(), image.size());

    ASSERT_GE(image.size(), 48u);
    EXPECT_EQ(image.substr(0, 9), "UTG VPRM ");
    EXPECT_EQ(image.substr(24, 8), "A    10 ");
    RomImageReader reader(image, true);
    EXPECT_EQ(reader.bankTable, 48u);
    EXPECT_EQ(reader.voiceIndex, 16432u);
    EXPECT_EQ(reader.voiceOffsets, 16688u);
    EXPECT_EQ(reader.u32(16688), 16692u);
    const auto record = reader.voice(63, 4, 0);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, 16692u);
    EXPECT_FALSE(reader.voice(63, 5, 0));
    EXPECT_FALSE(reader.voice(63, 4, 1));
    EXPECT_FALSE(reader.voice(0, 0, 0));

    // The record is the voice's own, written at its place; the waveform
    // table follows it.
    const std::string own = recordAt(v, generator.Setting(), 16692);
    const std::size_t recordSize = own.size();
    ASSERT_GT(recordSize, 0u);
    EXPECT_EQ(image.substr(16692, recordSize), own);
    EXPECT_EQ(reader.waveformTable, 16692u + recordSize);
    for (std::uint32_t n = 0; n < 8; ++n) {
        const std::uint32_t at = reader.u32(reader.waveformTable + 4 * n);
        EXPECT_EQ(at, reader.waveformTable + 32 + 4 * n);
        EXPECT_EQ(Hex(image.substr(at, 4)), "00 00 01 00") << n;
    }
    EXPECT_EQ(image.size(), reader.waveformTable + 64u);
    EXPECT_TRUE(reader.errors.empty()) << reader.errors.front();
}

// The tone generator reads a record's table-area and element positions from
// the start of the image: in an image of two universal voices (eight and
// three elements), each position points into its own record, at the bytes a
// record written alone holds at the same distance from its start.
TEST(RomGenerator, RecordPositionsCountFromTheImageStart)
{
    RegisterUniversalVoiceType();
    MemoryStreamFactory factory;
    struct Case {
        unsigned program;
        std::int32_t elements;
    };
    const Case cases[] = {{2, 8}, {9, 3}};
    std::vector<std::unique_ptr<VOICEDATA>> voices;
    VSF_ROMGENERATOR generator(factory, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    for (const Case &c : cases) {
        voices.push_back(FACTORY::CreateUniversalVoiceData(factory, "v"));
        ASSERT_NE(voices.back(), nullptr);
        voices.back()->Information().voiceMsb = 0;
        voices.back()->Information().voiceLsb = 0;
        voices.back()->Information().voicePcNum = static_cast<std::uint8_t>(c.program);
        for (std::int32_t e = 7; e >= c.elements; --e)
            voices.back()->GetpVcCmn()->DeleteVoiceElement(e);
        ASSERT_TRUE(generator.Add(voices.back().get()));
    }
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, false));
    const std::string image = out.str();
    RomImageReader reader(image, true);

    std::uint32_t previousEnd = 0;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const Case &c = cases[i];
        const auto at = reader.voice(0, 0, c.program);
        ASSERT_TRUE(at) << c.program;
        std::ostringstream alone(std::ios::binary);
        ASSERT_GT(voices[i]->MakeBin(alone, generator.Setting()), 0u);
        const std::string own = alone.str();
        const auto ownWord = [&own](std::size_t p) {
            return std::uint32_t(static_cast<unsigned char>(own.at(p))) |
                   std::uint32_t(static_cast<unsigned char>(own.at(p + 1))) << 8 |
                   std::uint32_t(static_cast<unsigned char>(own.at(p + 2))) << 16 |
                   std::uint32_t(static_cast<unsigned char>(own.at(p + 3))) << 24;
        };
        const std::uint32_t end = *at + static_cast<std::uint32_t>(own.size());
        EXPECT_GE(*at, previousEnd);
        previousEnd = end;

        // Universal: a 12-byte common block, the 16-bit element count at 10.
        ASSERT_EQ(reader.u16(*at + 10), static_cast<std::uint32_t>(c.elements));
        const std::uint32_t tableArea = reader.u32(*at + 12);
        EXPECT_EQ(tableArea, *at + ownWord(12)) << c.program;
        EXPECT_GT(tableArea, *at);
        EXPECT_LE(tableArea, end);
        for (std::int32_t e = 0; e < c.elements; ++e) {
            const std::size_t slot = 16 + 4 * static_cast<std::size_t>(e);
            const std::uint32_t element = reader.u32(*at + slot);
            EXPECT_EQ(element, *at + ownWord(slot)) << c.program << "/" << e;
            ASSERT_GE(element, *at + 16 + 4 * c.elements);
            ASSERT_LE(element + 16, end);
            // The element header is where the position says.
            EXPECT_EQ(Hex(image.substr(element, 16)), Hex(own.substr(ownWord(slot), 16))) << c.program << "/" << e;
        }
    }
    EXPECT_TRUE(reader.errors.empty()) << reader.errors.front();
}

TEST(RomGenerator, TheVersionMarkFollowsTheRecordVersion)
{
    Fixture f;
    VOICEDATA &v = f.voice(0, 0, 0);
    for (const auto &version : {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_2()}) {
        VSF_ROMGENERATOR generator(f.none, 2, 0, version, "");
        ASSERT_TRUE(generator.Add(&v));
        std::ostringstream out;
        ASSERT_TRUE(generator.MakeVoiceRom(out, false));
        EXPECT_EQ(out.str()[29], version >= UVF_BINARY_VERSION::Version1_1() ? '1' : ' ');
        const std::string image = out.str();
        RomImageReader reader(image, false);  // ROM 2 is big-endian
        EXPECT_EQ(reader.bankTable, 48u);
        EXPECT_TRUE(reader.voice(0, 0, 0));
        EXPECT_EQ(reader.waveformTable, 0u);  // no waveforms
    }
}

TEST(RomGenerator, VoicesAreNumberedByBankAndProgramAndEachWaveformGetsItsOwnNumber)
{
    Fixture f;
    // The later voice's element bank plays its waveform 0 as well.
    PitchVoice late(f.waves);
    numberVoice(late, 8, 0, 5, 0);
    f.waves.put("B", sampleWave(ramp(100), 0, 100));
    ASSERT_TRUE(addKeybank(late, 0, 0, {"B"}));
    ASSERT_TRUE(late.GetpVcCmn()->CreateElementBank(0, 0));
    ASSERT_TRUE(late.CreateBankOscBlock(0, 0));
    ASSERT_TRUE(late.SetWaveformNumBankOscBlock(0, 0, 0));
    late.GetpVcCmn()->GetpVcElm(0)->GetData().oscillatorBankEnable = 1;
    VOICEDATA &early = f.monoVoice(3, "A", 100, 0, 100);
    VSF_ROMGENERATOR generator(f.none, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&late));
    ASSERT_TRUE(generator.Add(&early));
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, false));
    const std::string image = out.str();
    RomImageReader reader(image, true);

    // 0/0/3 is voice 0 (internal bank 0), 8/0/5 voice 1 (internal bank 1).
    EXPECT_EQ(reader.u8(48), 0u);
    EXPECT_EQ(reader.u8(48 + 8 * 128), 1u);
    EXPECT_EQ(reader.voiceOffsets, reader.voiceIndex + 2 * 256);
    const auto first = reader.voice(0, 0, 3);
    const auto second = reader.voice(8, 0, 5);
    ASSERT_TRUE(first && second);
    EXPECT_LT(*first, *second);

    // Both voices play their own waveform 0: in the image the later voice
    // plays waveform 1; the caller's voices are unchanged.
    EXPECT_EQ(late.GetWaveformNumElementOscBlock(0), 0);
    EXPECT_EQ(late.GetWaveformNumBankOscBlock(0, 0), 0);
    std::unique_ptr<VOICEDATA> expected(late.Clone());
    expected->SetWaveformNumElementOscBlock(0, 1);
    const std::string elementOnly = recordAt(*expected, generator.Setting(), *second);
    expected->SetWaveformNumBankOscBlock(0, 0, 1);
    const std::string record = recordAt(*expected, generator.Setting(), *second);
    ASSERT_NE(elementOnly, record);  // the bank's number is in the record
    EXPECT_EQ(image.substr(*second, record.size()), record);
    ASSERT_TRUE(reader.waveform(0) && reader.waveform(1));
    EXPECT_EQ(reader.u32(reader.waveformTable), reader.waveformTable + 8);  // a table of two
    EXPECT_TRUE(reader.errors.empty());
}

TEST(RomGenerator, VoicesLeftOutOfTheImageAreListed)
{
    Fixture f;
    VOICEDATA &replaced = f.voice(0, 0, 0);
    VOICEDATA &other = f.voice(0, 0, 1);
    VOICEDATA &winner = f.voice(0, 0, 0);
    VOICEDATA generic(f.waves);  // writes no record
    generic.Information().voicePcNum = 9;

    VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    for (VOICEDATA *v : {&replaced, &other, &winner, &generic})
        ASSERT_TRUE(generator.Add(v));
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, true));
    EXPECT_EQ(generator.GetSkippedVoiceList(), (std::vector<const VOICEDATA *>{&replaced, &generic}));
    const std::string image = out.str();
    RomImageReader reader(image, true);
    ASSERT_TRUE(reader.voice(0, 0, 0));
    const std::string own = recordAt(winner, generator.Setting(), *reader.voice(0, 0, 0));
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(image.substr(*reader.voice(0, 0, 0), own.size()), own);
    EXPECT_FALSE(reader.voice(0, 0, 9));

    // Strict: a voice that cannot be written fails the image; a replaced
    // voice does not.
    std::ostringstream strict;
    EXPECT_FALSE(generator.MakeVoiceRom(strict, false));
    ASSERT_TRUE(generator.Remove(&generic));
    EXPECT_TRUE(generator.MakeVoiceRom(strict, false));
    EXPECT_EQ(generator.GetSkippedVoiceList(), (std::vector<const VOICEDATA *>{&replaced}));
}

TEST(RomGenerator, StereoNandWavesReadBackFromTheStreamChunk)
{
    Fixture f;
    const std::vector<std::int16_t> left = ramp(5000, 1), right = ramp(5000, 20001);
    f.waves.put("L", sampleWave(left, 1000, 4001));
    f.waves.put("R", sampleWave(right, 1000, 4001));
    VOICEDATA &v = f.voice(63, 4, 0);
    ASSERT_TRUE(addKeybank(v, 0, 0, {"L", "R"}));
    VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&v));
    std::ostringstream voiceOut, waveOut;
    ASSERT_TRUE(generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), false));
    const std::string image = voiceOut.str(), waves = waveOut.str();

    ASSERT_GE(waves.size(), 16u);
    EXPECT_EQ(Hex(waves.substr(0, 12)), "56 57 44 4C 00 00 00 00 56 57 53 54");
    const auto payloadAt = findStreamPayload(waves);
    ASSERT_TRUE(payloadAt);
    EXPECT_EQ(*payloadAt, 16u);
    const auto parts = chunks(waves);
    ASSERT_EQ(parts.size(), 2u);
    const std::string &stream = parts[1].second;
    EXPECT_EQ(stream.size(), 16384u);  // two waves of two pages

    RomImageReader reader(image, true);
    const auto waveform = reader.waveform(0);
    ASSERT_TRUE(waveform);
    ASSERT_EQ(waveform->keybanks.size(), 1u);
    const auto &kb = waveform->keybanks[0];
    EXPECT_EQ(kb.bytes[11], 0x02);
    ASSERT_EQ(kb.samples.size(), 2u);
    const std::vector<std::int16_t> *sources[] = {&left, &right};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto &s = kb.samples[i];
        const std::vector<std::int16_t> &source = *sources[i];
        EXPECT_EQ(s.format, 0x0E) << i;
        EXPECT_EQ(s.preload, i + 1) << i;  // the stream waves' numbers
        const std::uint64_t base = std::uint64_t(s.start) * 4096 / 2;  // page -> samples
        const std::uint64_t startAt = base + s.startOffset;
        EXPECT_EQ(StoredSample(stream, startAt), source[0]) << i;
        // The played loop: from its start frame and sample to the end of
        // its end frame, the same period as the source loop [1000, 4001).
        const std::uint64_t loopFrom = base + std::uint64_t(s.loopStart) * 16 + s.loopSample;
        const std::uint64_t loopTo = base + (std::uint64_t(s.end) + 1) * 16;
        ASSERT_LT(loopFrom, loopTo);
        EXPECT_EQ(loopTo - loopFrom, 3001u) << i;
        for (std::uint64_t at = loopFrom; at < loopTo; ++at)
            ASSERT_EQ(StoredSample(stream, at), source[1000 + (at - base - 1000) % 3001]) << i << " at " << at;
    }
    EXPECT_TRUE(reader.errors.empty());
}

TEST(RomGenerator, NandWaveImagesOfRomTypesTwoAndThreeHoldExactlyTwoChunks)
{
    for (std::int32_t rom : {2, 3}) {
        Fixture f;
        VOICEDATA &a = f.monoVoice(0, "short", 10, 0, 10);
        VOICEDATA &b = f.monoVoice(1, "long", 5000, 1000, 4001);
        VSF_ROMGENERATOR generator(f.none, rom, 3, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&a) && generator.Add(&b));
        std::ostringstream voiceOut, waveOut;
        WAVEROM_OFFSET_SET offsets;
        offsets.download = 64;
        offsets.stream = 8192;
        ASSERT_TRUE(generator.MakeRom(voiceOut, waveOut, offsets, true));
        const auto parts = chunks(waveOut.str());
        ASSERT_EQ(parts.size(), 2u) << rom;
        EXPECT_EQ(parts[0].first, "VWDL");
        EXPECT_EQ(parts[0].second.size(), 160u);
        EXPECT_EQ(StoredSample(parts[0].second, 0), 1);
        EXPECT_EQ(parts[1].first, "VWST");
        EXPECT_EQ(parts[1].second.size(), 8192u);
        EXPECT_EQ(StoredSample(parts[1].second, 0), 1);

        // Addresses count from the given offsets, in the records' byte order.
        RomImageReader reader(voiceOut.str(), rom == 3);
        const auto w0 = reader.waveform(0), w1 = reader.waveform(1);
        ASSERT_TRUE(w0 && w1);
        EXPECT_EQ(w0->keybanks[0].samples[0].start, 64u / 32) << rom;  // download: frames
        EXPECT_EQ(w0->keybanks[0].samples[0].preload, 0xFFFF);
        EXPECT_EQ(w0->keybanks[0].samples[0].chip, 3);
        EXPECT_EQ(w1->keybanks[0].samples[0].start, 8192u / 4096) << rom;  // stream: pages
        EXPECT_EQ(w1->keybanks[0].samples[0].preload, 1);
    }
}

TEST(RomGenerator, UnreadableWavesAreSilenceWhenTolerantAndFailWhenStrict)
{
    for (bool tolerant : {true, false}) {
        Fixture f;
        VOICEDATA &v = f.monoVoice(0, "W", 100, 0, 100);
        f.waves.put("W", sampleWave(ramp(50), 0, 100));  // shorter than its loop end
        VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&v));
        RecordingMessenger messages;
        std::ostringstream voiceOut, waveOut;
        EXPECT_EQ(generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), tolerant), tolerant);
        EXPECT_TRUE(messages.has(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM, "W: Not exist."));
        if (tolerant) {
            const auto parts = chunks(waveOut.str());
            ASSERT_EQ(parts.size(), 2u);
            EXPECT_EQ(parts[1].second, std::string(4096, '\0'));
        }
    }
}

TEST(RomGenerator, TheOlderChipsGetOnePlainImage)
{
    Fixture f;
    VOICEDATA &v = f.monoVoice(0, "W", 20, 4, 20);
    {
        VSF_ROMGENERATOR generator(f.none, 0, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&v));
        std::ostringstream voiceOut, waveOut;
        ASSERT_TRUE(generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), false));
        EXPECT_EQ(generator.GetImageFailure(), VSF_ROMGENERATOR::IMAGE_FAILURE_NONE);
        const std::string waves = waveOut.str();
        ASSERT_EQ(waves.size(), 64u);  // 48 bytes, 32-byte aligned
        for (std::uint64_t i = 0; i < 20; ++i)
            EXPECT_EQ(StoredSample(waves, i), i + 1);
        // The 8 extra bytes of the default form continue the loop.
        for (std::uint64_t i = 20; i < 24; ++i)
            EXPECT_EQ(StoredSample(waves, i), 5 + (i - 20));
        EXPECT_EQ(waves.substr(48), std::string(16, '\0'));
        RomImageReader reader(voiceOut.str(), false);
        const auto w = reader.waveform(0);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->keybanks[0].samples[0].loopStartData, 5u);  // the stored word at the loop start
    }
    {
        // No bytes are guessed for linear waves on the TGL4 chip, and the
        // failure names the gap; they still count.
        VSF_ROMGENERATOR generator(f.none, 1, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&v));
        EXPECT_GT(generator.GetWaveSize_add(), 0u);
        RecordingMessenger messages;
        std::ostringstream voiceOut, waveOut;
        EXPECT_FALSE(generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), true));
        EXPECT_TRUE(messages.has(VMSG::LEVEL_ERROR, MSGCODE_WAVEROM, "W: The linear wave form of this chip is not known to this build."));
        // The caller learns the cause from the generator itself, not from
        // the messages; the next image forgets it.
        EXPECT_EQ(generator.GetImageFailure(), VSF_ROMGENERATOR::IMAGE_FAILURE_UNKNOWN_LINEAR_FORM);
        ASSERT_TRUE(generator.Remove(&v));
        EXPECT_FALSE(generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), true));
        EXPECT_EQ(generator.GetImageFailure(), VSF_ROMGENERATOR::IMAGE_FAILURE_NONE);
    }
}

TEST(RomGenerator, ANewGeneratorWithTheSavedCacheAddsNothingAndKeepsTheAddresses)
{
    Fixture f;
    VOICEDATA &a = f.monoVoice(0, "short", 10, 0, 10);
    VOICEDATA &b = f.monoVoice(1, "long", 5000, 1000, 4001);
    WAVEROM_OFFSET_SET offsets;
    offsets.download = 4096;
    offsets.stream = 65536;

    std::string firstImage, cache;
    {
        VSF_ROMGENERATOR generator(f.none, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&a) && generator.Add(&b));
        std::ostringstream voiceOut, waveOut;
        ASSERT_TRUE(generator.MakeRom(voiceOut, waveOut, offsets, true));
        firstImage = voiceOut.str();
        EXPECT_EQ(generator.GetWaveSize_add(), 0u);  // now installed
        cache = Saved(generator);
    }
    VSF_ROMGENERATOR next(f.none, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(Load(next, cache)) << cache;
    ASSERT_TRUE(next.Add(&a) && next.Add(&b));
    EXPECT_EQ(next.GetWaveSize_add(), 0u);
    EXPECT_EQ(Low(next.GetWaveSize_installed_used()), 1u);
    EXPECT_EQ(High(next.GetWaveSize_installed_used()), 8u);
    EXPECT_EQ(next.GetWaveSize_installed_unused(), 0u);
    EXPECT_EQ(next.InstalledWaves().downloadEnd(), 4096u + 160u);
    EXPECT_EQ(next.InstalledWaves().streamEnd(), 65536u + 8192u);

    std::ostringstream voiceOut, waveOut;
    ASSERT_TRUE(next.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), true));
    // No wave to send; every record as before (the header's date aside).
    EXPECT_EQ(Hex(waveOut.str()), "56 57 44 4C 00 00 00 00 56 57 53 54 00 00 00 00");
    ASSERT_EQ(voiceOut.str().size(), firstImage.size());
    EXPECT_EQ(voiceOut.str().substr(24), firstImage.substr(24));
}

TEST(RomGenerator, StreamWavesBeyondTheLastPreloadNumberFailTheImage)
{
    Fixture f;
    VOICEDATA &v = f.monoVoice(0, "new", 5000, 1000, 4001);
    const std::string cache = "<installedWaves version=\"1\" romType=\"3\" downloadEnd=\"0\" streamEnd=\"8192\">"
                              "<wave key=\"old\" area=\"stream\" address=\"0\" frame=\"0\" chip=\"0\" preload=\"" +
                              std::string("65533") + "\" loopStartData=\"0\" bytes=\"8192\"/></installedWaves>";
    for (const char *last : {"65533", "65534"}) {
        std::string xml = cache;
        xml.replace(xml.find("65533"), 5, last);
        VSF_ROMGENERATOR generator(f.none, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(Load(generator, xml));
        ASSERT_TRUE(generator.Add(&v));
        RecordingMessenger messages;
        std::ostringstream voiceOut;
        const bool fits = std::string(last) == "65533";
        EXPECT_EQ(generator.MakeVoiceRom(voiceOut, true), fits) << last;
        EXPECT_EQ(messages.has(VMSG::LEVEL_ERROR, MSGCODE_VOICEROM, "new: Too many stream waves."), !fits) << last;
        if (fits) {
            const std::string image = voiceOut.str();
            RomImageReader reader(image, true);
            ASSERT_TRUE(reader.waveform(0));
            EXPECT_EQ(reader.waveform(0)->keybanks[0].samples[0].preload, 65534);
        }
    }
}

TEST(RomGenerator, MoreThan255BanksTakeTwoBytesPerBankEntry)
{
    Fixture f;
    VSF_ROMGENERATOR generator(f.none, 2, 0, UVF_BINARY_VERSION::Version1_1(), "");
    for (unsigned i = 0; i < 256; ++i)
        ASSERT_TRUE(generator.Add(&f.voice(i % 128, i / 128, 7)));
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, false));
    const std::string image = out.str();
    EXPECT_EQ(image[30], '1');
    RomImageReader reader(image, false);
    ASSERT_TRUE(reader.wide);
    EXPECT_EQ(reader.voiceIndex, 48u + 2 * 16384);
    EXPECT_EQ(reader.u16(48 + 2 * (127 * 128 + 1)), 255u);  // the highest bank, 127/1, is the 256th
    for (unsigned i = 0; i < 256; ++i) {
        ASSERT_TRUE(reader.voice(i % 128, i / 128, 7)) << i;
        EXPECT_FALSE(reader.voice(i % 128, i / 128, 6)) << i;
    }
    EXPECT_FALSE(reader.voice(0, 2, 7));
    EXPECT_TRUE(reader.errors.empty());
}

TEST(RomGenerator, WaveformsNumberedPast32767MeetTheOscillatorClamp)
{
    Fixture f;
    VOICEDATA &many = f.voice(0, 0, 0);
    for (std::uint32_t n = 0; n < 32768; ++n)
        many.CreateWaveform(n);
    VOICEDATA &next = f.voice(0, 0, 1);  // plays its waveform 0: number 32768 in the image
    next.CreateWaveform(0u);
    VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
    ASSERT_TRUE(generator.Add(&many) && generator.Add(&next));
    RecordingMessenger messages;
    std::ostringstream out;
    generator.MakeVoiceRom(out, true);
    EXPECT_TRUE(messages.has(VMSG::LEVEL_WARNING, MSGCODE_OSCILLATOR_BLOCK,
                             "waveformNum: Rounded to the range. (0..32767)"));
}

TEST(RomGenerator, WaveBytesComeThroughTheGeneratorsFactoryElseTheRegisteringVoices)
{
    Fixture f;
    MemoryStreamFactory lacking;  // a voice whose factory does not hold the wave
    VOICEDATA_TEST first(lacking);
    numberVoice(first, 0, 0, 0, 0);
    VOICEDATA &second = f.monoVoice(1, "S", 100, 0, 100);
    first.CopyWaveform(second, 0, 0);

    auto streamPayload = [](VSF_ROMGENERATOR &generator) {
        std::ostringstream voiceOut, waveOut;
        EXPECT_TRUE(generator.MakeRom(voiceOut, waveOut, WAVEROM_OFFSET_SET(), true));
        generator.ClearInstalledWaveInfo();
        const auto parts = chunks(waveOut.str());
        return parts.size() == 2 ? parts[1].second : std::string("<no chunks>");
    };
    {
        VSF_ROMGENERATOR generator(f.none, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&first) && generator.Add(&second));
        EXPECT_EQ(streamPayload(generator), std::string(4096, '\0'));  // read through `first`'s factory
        ASSERT_TRUE(generator.Remove(&first));
        EXPECT_EQ(StoredSample(streamPayload(generator), 99), 100);  // now `second` registers it
    }
    {
        // The generator's own factory comes first.
        VSF_ROMGENERATOR generator(f.waves, 4, 0, UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(&first) && generator.Add(&second));
        EXPECT_EQ(StoredSample(streamPayload(generator), 99), 100);
    }
}

// A voice that keeps its sample combinations strictly is not convertible with
// an invalid stereo pair, so it never reaches the generator; any other voice
// is placed, and the combination is reported either way.
TEST(RomGenerator, AnInvalidStereoPairKeepsOnlyAStrictVoiceOut)
{
    for (bool strict : {false, true}) {
        Fixture f;
        f.waves.put("L", sampleWave(ramp(100), 0, 100));
        f.waves.put("R", sampleWave(ramp(100), 0, 100));
        PitchVoice v(f.waves);
        numberVoice(v, 0, 0, 0, 0);
        ASSERT_TRUE(addKeybank(v, 0, 0, {"L", "R"}));
        v.GetpWvfm(0)->Sample(0, 1).waveType = WAVE_TYPE_WXC;  // the pair's types differ
        v.strict = strict;
        VSF_ROMGENERATOR generator(f.none, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
        RecordingMessenger messages;
        EXPECT_EQ(generator.Add(&v), !strict) << strict;
        std::ostringstream out;
        EXPECT_EQ(generator.MakeVoiceRom(out, true), !strict) << strict;
        // The combination is reported either way.
        const auto texts = messages.texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), "VSF::KEYBANK::Sample::waveType is diffrent value."),
                  texts.end())
            << strict;
    }
}
