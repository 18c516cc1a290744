// The bank reader, zone combination, names, converter wave files and the
// block formulas of converted voices.
#include "importers/sf2_convert.h"
#include "importers/sf2_reader.h"
#include "importers/sf2_voice_values.h"
#include "support/BankWriter.h"
#include "vsf/utility/vsf_lib.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <vector>

using namespace Importers;
using namespace ImportersTest;

namespace {

std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ReaderTest : public ::testing::Test {
protected:
    std::string path(const std::string &name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    QTemporaryDir dir;
};

// The low bytes of 24-bit samples are used only in a bank of 2.04 or later
// whose "sm24" chunk holds one byte for each frame of "smpl" (or that
// rounded up to an even size); the bank's version is told either way.
TEST_F(ReaderTest, TheLowBytesOf24BitSamplesAreUsedOnlyWhereTheStandardSays)
{
    using Low = sf2_Bank::LowBytes;
    struct Case {
        const char *what;
        std::uint16_t major, minor;
        std::size_t frames;  // of "smpl"
        std::size_t sm24;    // bytes; 0: no chunk
        Low::State state;
    };
    const Case cases[] = {
        {"no sm24", 2, 4, 1000, 0, Low::None},
        {"one byte a frame", 2, 4, 1000, 1000, Low::Used},
        {"a later version", 2, 10, 1000, 1000, Low::Used},
        {"an odd frame count", 2, 4, 999, 999, Low::Used},
        {"an odd frame count, padded", 2, 4, 999, 1000, Low::Used},
        {"an even count, one byte more", 2, 4, 1000, 1001, Low::WrongLength},
        {"too short", 2, 4, 1000, 10, Low::WrongLength},
        {"too long", 2, 4, 1000, 2000, Low::WrongLength},
        {"version 2.01", 2, 1, 1000, 1000, Low::TooEarly},
        {"version 1.99", 1, 99, 1000, 1000, Low::TooEarly},
    };
    for (const Case &c : cases) {
        Bank b = Bank::simple();
        b.versionMajor = c.major;
        b.versionMinor = c.minor;
        b.frames.assign(c.frames, 7);
        b.sm24 = std::string(c.sm24, '\x11');
        b.write(path("bank.sf2"));
        sf2_Bank bank(path("bank.sf2"));
        ASSERT_TRUE(bank.checkStructure()) << c.what << ": " << bank.damage();
        const Low low = bank.lowBytes();
        EXPECT_EQ(low.state, c.state) << c.what;
        EXPECT_EQ(low.major, c.major) << c.what;
        EXPECT_EQ(low.minor, c.minor) << c.what;
        EXPECT_EQ(low.bytes, c.sm24) << c.what;
        if (c.sm24 != 0) {
            EXPECT_EQ(low.needed, c.frames) << c.what;
        }
    }
    // A bank that gives no version reads no low bytes.
    Bank b = Bank::simple();
    b.leaveOut = {"ifil"};
    b.sm24 = std::string(b.frames.size(), '\x11');
    b.write(path("bank.sf2"));
    sf2_Bank bank(path("bank.sf2"));
    ASSERT_TRUE(bank.checkStructure()) << bank.damage();
    EXPECT_EQ(bank.lowBytes().state, Low::TooEarly);
    EXPECT_EQ(bank.lowBytes().major, -1);
}

TEST_F(ReaderTest, ChunkSearchFollowsTheTreeAndStopsAtForeignForms)
{
    struct Case {
        const char *what;
        std::string form, foreign;
        bool phdr, smpl;
    };
    const Case cases[] = {
        {"a sound bank", "sfbk", "", true, true},
        {"another RIFF form", "WAVE", "", false, false},
        {"a LIST ABCD before pdta", "sfbk", "ABCD", false, true},
    };
    for (const Case &c : cases) {
        Bank b = Bank::simple();
        b.riffForm = c.form;
        b.foreignList = c.foreign;
        b.write(path("bank.sf2"));
        sf2_Bank bank(path("bank.sf2"));
        std::uint64_t at = 0;
        EXPECT_EQ(bank.search("phdr", at), c.phdr) << c.what;
        EXPECT_EQ(bank.search("smpl", at), c.smpl) << c.what;
        EXPECT_EQ(bank.checkStructure(), c.phdr) << c.what;
    }
}

TEST_F(ReaderTest, StructureCheck)
{
    struct Case {
        const char *what;
        Bank bank;
        bool ok;
    };
    Bank noPmod = Bank::simple();
    noPmod.leaveOut = {"pmod"};
    Bank noImod = Bank::simple();
    noImod.leaveOut = {"imod"};
    Bank noPreset = Bank::simple();
    noPreset.presets.clear();
    Bank noSample = Bank::simple();
    noSample.samples.clear();
    const Case cases[] = {{"complete", Bank::simple(), true},
                          {"no pmod", noPmod, false},
                          {"no imod", noImod, false},
                          {"terminal preset only", noPreset, false},
                          {"terminal sample only", noSample, false}};
    for (const Case &c : cases) {
        c.bank.write(path("bank.sf2"));
        sf2_Bank bank(path("bank.sf2"));
        EXPECT_EQ(bank.checkStructure(), c.ok) << c.what;
    }
}

TEST_F(ReaderTest, DumpListsEveryRecord)
{
    Bank::simple({{52, std::uint16_t(-7)}}, {range(43, 10, 20)}).write(path("bank.sf2"));
    ASSERT_EQ(sf2_Dump(path("bank.sf2"), dir.path().toStdString()), 0);
    const std::string dump = readAll(path("_dump.txt"));
    const std::string stars(106, '*');
    for (const std::string &line :
         {std::string("PRESET[000] Preset               pc=000 bank=000 pzone=000 lib=000 gen=000 mor=000\n"),
          std::string("PRESET[001] EOP                  pc=000 bank=000 pzone=001"), std::string("PZONE[000] gen=000 mod=000\n"),
          std::string("PGEN[000] (043)keyRange=010-020\n"), std::string("PGEN[001] (041)INST=000\n"),
          std::string("IGEN[000] (052)fineTune=-07\n"), std::string("IGEN[001] (053)SAMPLE=000\n"),
          std::string("INST[000] Inst                 izone=000\n"), std::string("PMOD[000] src=000 dst=000 amt=000"),
          std::string("SAMPLE[000] Sample               st=000 end=100 stlp=010 endlp=090 rate=44100 org=060 crr=000 "
                      "lnk=000 typ=001\n")})
        EXPECT_NE(dump.find(line), std::string::npos) << line;
    std::size_t rules = 0;
    for (std::size_t at = dump.find(stars); at != std::string::npos; at = dump.find(stars, at + 1))
        ++rules;
    EXPECT_EQ(rules, 8u);
    EXPECT_EQ(sf2_Dump(path("none.sf2"), dir.path().toStdString()), -1);
}

TEST(Sf2Combination, LevelsAddUpWithinTheStandardsRanges)
{
    struct Case {
        const char *what;
        std::vector<Gen> instrument, preset;
        int slot;
        int value;  // for ranges: low * 1000 + high
    };
    const Case cases[] = {
        {"fineTune 80 + 40", {{52, 80}}, {{52, 40}}, GEN_fineTune, 99},
        {"initialFilterFc 20000", {{8, 20000}}, {}, GEN_initialFilterFc, 13500},
        {"velocity 0-127", {range(44, 0, 127)}, {}, GEN_velRange, 1127},
        {"preset keyRange 0-0", {}, {range(43, 0, 0)}, GEN_keyRange, 127},
        {"preset keys 40-50 within 30-60", {range(43, 30, 60)}, {range(43, 40, 50)}, GEN_keyRange, 40050},
        {"preset-level sampleModes ignored", {}, {{54, 1}}, GEN_sampleModes, 0},
        {"sampleModes 2", {{54, 2}}, {}, GEN_sampleModes, 0},
        {"sampleModes 3", {{54, 3}}, {}, GEN_sampleModes, 1},
        {"sampleModes with every bit", {{54, 0xFFFF}}, {}, GEN_sampleModes, 1},
        {"fineTune -200", {{52, std::uint16_t(-200)}}, {}, GEN_fineTune, -99},
        {"startAddrsOffset 30000, which has no limits", {{0, 30000}}, {}, 0, 30000},
        {"pan -600", {{17, std::uint16_t(-600)}}, {}, GEN_pan, -500},
        {"attackVolEnv default", {}, {}, GEN_attackVolEnv, -12000},
    };
    for (const Case &c : cases) {
        sf2_Levels l{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
        for (const Gen &g : c.instrument)
            sf2_TranslateGen(l.instrument, {g.op, g.amount}, false);
        for (const Gen &g : c.preset)
            sf2_TranslateGen(l.preset, {g.op, g.amount}, true);
        ASSERT_EQ(sf2_CalcFinalZoneValue(l, sf2_DefaultZone()), 0) << c.what;
        const int got = (c.slot == GEN_keyRange || c.slot == GEN_velRange)
                            ? l.final.lo(c.slot) * 1000 + l.final.hi(c.slot)
                            : l.final.gen[c.slot];
        EXPECT_EQ(got, c.value) << c.what;
    }
    sf2_Levels empty{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
    sf2_TranslateGen(empty.instrument, {43, std::uint16_t(range(43, 60, 70).amount)}, false);
    sf2_TranslateGen(empty.preset, {43, std::uint16_t(range(43, 80, 90).amount)}, true);
    EXPECT_EQ(sf2_CalcFinalZoneValue(empty, sf2_DefaultZone()), -1) << "disjoint key ranges leave nothing";
}

// A level's global zone stands in for what its zone leaves unset, on every
// generator alike, the first and the last of the table among them.
TEST(Sf2Combination, GlobalZonesStandInForUnsetValues)
{
    struct Case {
        const char *what;
        int slot;
        int instrumentGlobal, instrument, presetGlobal, preset;  // SF2_NOT_SET: unset
        int value;
    };
    const int unset = SF2_NOT_SET;
    const Case cases[] = {
        {"fineTune from both global zones", GEN_fineTune, 30, unset, 10, unset, 40},
        {"fineTune from both zones over their globals", GEN_fineTune, 30, 5, 10, -3, 2},
        {"scaleTuning from the globals, limited", GEN_scaleTuning, 1000, unset, 500, unset, 1200},
        {"exclusiveClass limited", GEN_exclusiveClass, unset, 200, unset, unset, 127},
        {"initialFilterFc from the default and a preset global", GEN_initialFilterFc, unset, unset, -2000, unset,
         11500},
        {"startAddrsOffset from the instrument global", 0, 1234, unset, unset, unset, 1234},
        {"sampleID added in 16 bits", GEN_sampleID, unset, 30000, unset, 30000, std::int16_t(std::uint16_t(60000))},
    };
    for (const Case &c : cases) {
        sf2_Levels l{sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone(), sf2_EmptyZone()};
        l.instrumentGlobal.gen[c.slot] = std::int16_t(c.instrumentGlobal);
        l.instrument.gen[c.slot] = std::int16_t(c.instrument);
        l.presetGlobal.gen[c.slot] = std::int16_t(c.presetGlobal);
        l.preset.gen[c.slot] = std::int16_t(c.preset);
        ASSERT_EQ(sf2_CalcFinalZoneValue(l, sf2_DefaultZone()), 0) << c.what;
        EXPECT_EQ(l.final.gen[c.slot], c.value) << c.what;
    }
}

TEST(Sf2Names, TrimmedAndCleanedForFileNames)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Piano   ", "Piano"}, {"    ", "_"},         {"a:b?c", "a_b_c"},          {".hidden", "_hidden"},
        {"x\x01y", "x y"},     {"caf\xc3\xa9", "caf__"}, {"12345678901234567890", "12345678901234567890"},
    };
    for (const auto &c : cases) {
        char name[21] = {};
        std::strncpy(name, c.first, 20);
        sf2_CleanName(name);
        EXPECT_STREQ(name, c.second) << c.first;
    }
}

TEST(Sf2Notes, NamedFromCMinus2ToG8)
{
    EXPECT_EQ(sf2_note(0), "C-2");
    EXPECT_EQ(sf2_note(60), "C3");
    EXPECT_EQ(sf2_note(61), "C#3");
    EXPECT_EQ(sf2_note(127), "G8");
}

class WaveFileTest : public ReaderTest {
protected:
    // Writes the wave file of a sample over frames [start, end) of a bank
    // whose frames count up; answers the writer's result.
    int write(std::uint32_t rate, bool looped, std::uint32_t index = 0,
              std::function<int(const std::string &, const std::string &)> callback = {})
    {
        Bank b = Bank::simple();
        for (std::size_t i = 0; i < b.frames.size(); ++i)
            b.frames[i] = std::int16_t(i - 500);
        b.frames.resize(1100);
        b.write(path("bank.sf2"));
        bank = std::make_unique<sf2_Bank>(path("bank.sf2"));
        EXPECT_TRUE(bank->checkStructure());
        c.bank = bank.get();
        c.folder = dir.path().toStdString();
        c.waveExtension = "APCp";
        c.callbacks.waveFile = callback;
        sf2_SampleHeader h{};
        std::strcpy(h.name, "Snare ");
        h.start = 50;
        h.end = 1050;
        h.loopStart = 150;
        h.loopEnd = 950;
        h.sampleRate = rate;
        h.originalPitch = 64;
        return sf2_MakeOneWaveFile(c, index, h, looped);
    }
    std::unique_ptr<sf2_Bank> bank;
    sf2_Context c;
};

std::uint32_t be32(const std::string &s, std::size_t at)
{
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint8_t(s[at + 3]);
}

TEST_F(WaveFileTest, ThousandFramesMakeTheFixedLayout)
{
    ASSERT_EQ(write(44100, true, 3), 0);
    const std::string file = readAll(path("sample0000000007.APCp"));
    ASSERT_EQ(file.size(), 2124u);
    EXPECT_EQ(file.substr(0, 4), "FORM");
    EXPECT_EQ(be32(file, 4), 2116u);
    EXPECT_EQ(file.substr(8, 4), "KTWV");
    EXPECT_EQ(file.substr(108, 4), "SSND");
    EXPECT_EQ(be32(file, 112), 2008u);
    EXPECT_EQ(be32(file, 22), 1000u);
    EXPECT_EQ(be32(file, 50), 100u) << "loop start from the sample's start";
    EXPECT_EQ(be32(file, 66), 900u);
    EXPECT_EQ(std::uint8_t(file[88]), 64);
    // Frame 50 of the bank (value -450) is the first, big-endian.
    EXPECT_EQ(std::uint8_t(file[124]), 0xFE);
    EXPECT_EQ(std::uint8_t(file[125]), 0x3E);
}

TEST_F(WaveFileTest, UnloopedFormAndSampleRates)
{
    const std::pair<std::uint32_t, std::string> rates[] = {
        {44100, std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10)},
        {22050, std::string("\x40\x0D\xAC\x44\0\0\0\0\0\0", 10)},
        {0, std::string("\x3F\xFF\x80\0\0\0\0\0\0\0", 10)},
        {1, std::string("\x3F\xFF\x80\0\0\0\0\0\0\0", 10)},
    };
    for (const auto &r : rates) {
        ASSERT_EQ(write(r.first, false, 3), 0);
        const std::string file = readAll(path("sample0000000006.APCp"));
        ASSERT_EQ(file.size(), 2124u);
        EXPECT_EQ(file.substr(28, 10), r.second) << r.first;
        EXPECT_EQ(be32(file, 50), 0u);
        EXPECT_EQ(be32(file, 66), 1000u);
    }
}

TEST_F(WaveFileTest, ARefusingCallbackWritesNothing)
{
    std::string seen;
    EXPECT_EQ(write(44100, true, 3,
                    [&](const std::string &name, const std::string &sample) {
                        seen = name + "/" + sample;
                        return 5;
                    }),
              5);
    EXPECT_EQ(seen, "sample0000000007/Snare");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("sample0000000007.APCp"))));
}

// A bank's frames come out byte-swapped the same into memory as through a
// stream, over ranges within one read block and across blocks; a range
// outside the sample data is refused by both.
TEST_F(ReaderTest, FramesCopiedIntoMemoryAndThroughAStreamAreTheSame)
{
    Bank b = Bank::simple();
    // Past two read blocks of 64 KiB, every frame its own value.
    b.frames.resize(70001);
    for (std::size_t i = 0; i < b.frames.size(); ++i)
        b.frames[i] = std::int16_t(i * 7919 + 13);
    b.write(path("frames.sf2"));
    sf2_Bank bank(path("frames.sf2"));
    ASSERT_TRUE(bank.checkStructure());
    const std::int64_t frames = std::int64_t(b.frames.size());
    const struct {
        std::int64_t start, end;
        bool holds;
    } cases[] = {// within one block: one frame, and past the sixteen- and eight-byte steps
                 {0, 1, true}, {0, 13, true}, {3, 15, true}, {7, 12, true},
                 // across blocks
                 {0, frames, true}, {1, 32769, true}, {32767, 32769, true}, {32768, 65537, true},
                 {frames - 1, frames, true},
                 // outside the sample data, or empty
                 {3, 3, false}, {5, 4, false}, {-1, 10, false}, {0, frames + 1, false}, {frames, frames + 1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
        EXPECT_EQ(bank.holdsFrames(c.start, c.end), c.holds);
        const std::size_t bytes = c.holds ? std::size_t(2 * (c.end - c.start)) : 16;
        // One guard byte past the room: nothing is written beyond it.
        std::vector<std::uint8_t> room(bytes + 1, 0xA5);
        EXPECT_EQ(bank.copyFrames(c.start, c.end, room.data()), c.holds);
        EXPECT_EQ(room.back(), 0xA5);
        const std::string streamed = path("streamed.bin");
        std::FILE *out = std::fopen(streamed.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(bank.copyFrames(c.start, c.end, out), c.holds);
        std::fclose(out);
        if (!c.holds) {
            EXPECT_EQ(readAll(streamed), "");
            continue;
        }
        std::string expected;
        for (std::int64_t f = c.start; f < c.end; ++f) {
            const auto value = std::uint16_t(b.frames[std::size_t(f)]);
            expected += char(value >> 8);
            expected += char(value & 0xFF);
        }
        EXPECT_EQ(std::string(room.begin(), room.end() - 1), expected);
        EXPECT_EQ(readAll(streamed), expected);
    }
}

TEST(Sf2Formulas, BlockValuesFromCapturedZones)
{
    struct Case {
        const char *what;
        int gen, value;
        std::string universal, drum;
        std::function<std::string(const VoiceText::UniversalElement &)> u;
        std::function<std::string(const VoiceText::DrumElement &)> d;
    };
    auto keyOnU = [](const VoiceText::UniversalElement &e) { return e.keyOnDelayTime; };
    auto keyOnD = [](const VoiceText::DrumElement &e) { return e.keyOnDelayTime; };
    auto cutU = [](const VoiceText::UniversalElement &e) { return e.cutoffFrequency; };
    auto cutD = [](const VoiceText::DrumElement &e) { return e.dcfCutoff; };
    auto ampU = [](const VoiceText::UniversalElement &e) { return e.amplitudeModulationDepth; };
    auto ampD = [](const VoiceText::DrumElement &e) { return e.amDepth; };
    const Case cases[] = {
        {"delayVolEnv -12000", GEN_delayVolEnv, -12000, "0", "0", keyOnU, keyOnD},
        {"delayVolEnv 0", GEN_delayVolEnv, 0, "1000", "1000", keyOnU, keyOnD},
        {"delayVolEnv 6000", GEN_delayVolEnv, 6000, "20000", "20000", keyOnU, keyOnD},
        {"initialFilterFc 13500", GEN_initialFilterFc, 13500, "14000", "7019", cutU, cutD},
        {"initialFilterFc 6000", GEN_initialFilterFc, 6000, "261", "261", cutU, cutD},
        {"modLfoToVolume -480", GEN_modLfoToVolume, -480, "-96", "-96", ampU, ampD},
        {"modLfoToVolume 100", GEN_modLfoToVolume, 100, "-20", "-20", ampU, ampD},
        {"attackModEnv 0", GEN_attackModEnv, 0, "0.666667", "", [](const VoiceText::UniversalElement &e) {
             return e.pitch.attackTime;
         }, nullptr},
    };
    for (const Case &c : cases) {
        sf2_Zone z = sf2_InitialCapture();
        z.gen[c.gen] = std::int16_t(c.value);
        EXPECT_EQ(c.u(sf2_UniversalElement(0, true, z)), c.universal) << c.what;
        if (c.d) {
            EXPECT_EQ(c.d(sf2_DrumElement(23, true, z)), c.drum) << c.what;
        }
    }

    sf2_Zone z = sf2_InitialCapture();
    z.gen[GEN_modEnvToPitch] = 1200;
    z.gen[GEN_sustainModEnv] = 500;
    const VoiceText::UniversalElement e = sf2_UniversalElement(0, true, z);
    EXPECT_EQ(e.pitch.attackLevel + "/" + e.pitch.decay1Level + "/" + e.pitch.decay2Level, "1200/1199/600");
    EXPECT_EQ(sf2_Send(1000), 127);
    EXPECT_EQ(sf2_Send(500), 63);

    // Elements and keys not used keep the template's defaults.
    const VoiceText::UniversalElement unused = sf2_UniversalElement(3, false, z);
    EXPECT_EQ(unused.lfoFrequency, "5.000000");
    EXPECT_EQ(unused.pitch.attackTime, "0.800000");
    EXPECT_EQ(unused.ampReleaseTime, "0.500000");
    const VoiceText::DrumElement key = sf2_DrumElement(0, false, sf2_InitialCapture());
    EXPECT_EQ(key.pitch.rate1 + key.decay1Rate + key.decay2Rate + key.releaseRate + key.decay2Level + key.dcfCutoff,
              "0.2000000.2200000.3600000.900000-96.0000007019");
    EXPECT_EQ(key.note, "C#-1");
}

// A real number's text is the library writer's, zero and the texts
// around it too.
TEST(Sf2Formulas, RealNumbersAreTheLibraryWritersText)
{
    const double values[] = {0.0, -0.0, 1e-300, -1e-300, 4e-7, -4e-7, 5e-7, 0.5, -0.375, 96.0, -96.0, 44100.0};
    for (const double value : values)
        EXPECT_EQ(VoiceText::real(value), VSF::LIB::FormatFixed6(value)) << value;
}

TEST(Sf2Formulas, NumbersIgnoreTheProcessLocale)
{
    const char *before = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(VoiceText::real(-0.375), "-0.375000");
    EXPECT_EQ(VoiceText::real(-0.0), "-0.000000");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
