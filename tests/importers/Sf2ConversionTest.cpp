// Whole banks converted: zone allocation and keybanks, preset order,
// damaged banks, the application's importer and the real General MIDI banks
// of the Debian packages (skipped when they are not installed).
#include "application/converter/SoundFontImporter.h"
#include "application/converter/UVxConverter.h"
#include "application/pack-file/FolderPack.h"
#include "application/pack-file/PackFile.h"
#include "application/pack-file/RangeBuf.h"
#include "application/voice/VoiceKeywords.h"
#include "foundation/core/Progress.h"
#include "importers/sf2_convert.h"
#include "importers/sf2_files.h"
#include "support/BankWriter.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <cstdio>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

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

// A bank of two samples that make a stereo pair: "L", the left side linked
// to sample 1, and "R", the right side linked to sample 0; no instrument or
// preset yet.
Bank stereoPair()
{
    Bank b;
    Sample left, right;
    left.name = "L";
    left.type = 4;
    left.link = 1;
    right.name = "R";
    right.type = 2;
    right.link = 0;
    b.samples = {left, right};
    return b;
}

struct Converted {
    int result = 0;
    std::string log;
    std::map<std::string, std::string> files;  // voice files by name
    std::map<std::string, std::string> all;    // every file written, by name
    std::uint64_t largest = 0;                 // the largest wave file written
};

// One conversion into a new folder on `threads` threads (0: as many as the
// conversion takes).
Converted convertOn(const std::string &bankPath, const std::string &logPath, const sf2_Callbacks &callbacks,
                    unsigned threads)
{
    QTemporaryDir out;
    Converted c;
    c.result = sf2_Convert(bankPath, out.path().toStdString(), logPath, "APCp", "uvf", callbacks, threads);
    c.log = readAll(logPath);
    for (const auto &entry : std::filesystem::directory_iterator(out.path().toStdString())) {
        if (entry.path().extension() == ".APCp")
            c.largest = std::max<std::uint64_t>(c.largest, entry.file_size());
        const std::string bytes = readAll(entry.path().string());
        if (entry.path().extension() == ".uvf")
            c.files[entry.path().filename().string()] = bytes;
        c.all[entry.path().filename().string()] = bytes;
    }
    return c;
}

// The voices are built on other threads ahead of the one that writes them:
// whatever their number, the same files with the same bytes, the same log
// and the same result.
void expectSameAsOneThread(const Converted &one, const Converted &many, const std::string &what = std::string())
{
    EXPECT_EQ(many.result, one.result) << what;
    EXPECT_EQ(many.log, one.log) << what;
    std::vector<std::string> oneNames, manyNames;
    for (const auto &file : one.all)
        oneNames.push_back(file.first);
    for (const auto &file : many.all)
        manyNames.push_back(file.first);
    EXPECT_EQ(manyNames, oneNames) << what;
    for (const auto &file : one.all) {
        const auto other = many.all.find(file.first);
        if (other != many.all.end()) {
            EXPECT_TRUE(other->second == file.second) << what << ": " << file.first << " differs";
        }
    }
}

class ConversionTest : public ::testing::Test {
protected:
    Converted convert(const std::string &bankBytes)
    {
        const std::string bankPath = dir.filePath(QStringLiteral("bank.sf2")).toStdString();
        writeBytes(bankPath, bankBytes);
        const std::string logPath = dir.filePath(QStringLiteral("log.txt")).toStdString();
        // Every conversion of these tests runs on one thread and on four.
        const Converted one = convertOn(bankPath, logPath, {}, 1);
        Converted c = convertOn(bankPath, logPath, {}, 4);
        expectSameAsOneThread(one, c);
        // Every voice written reads as the voice type it names.
        VSF::RegisterVoiceTypes();
        for (const auto &file : c.files) {
            std::istringstream in(file.second);
            const std::unique_ptr<VSF::VOICEDATA> voice = VSF::FACTORY::CreateVoiceData(in, factory, "");
            EXPECT_NE(voice, nullptr) << file.first;
            if (!voice)
                continue;
            const bool drum = file.second.find("<voiceType>DRUM_KIT</voiceType>") != std::string::npos;
            EXPECT_EQ(drum ? dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(voice.get()) != nullptr
                           : dynamic_cast<VSF::VOICEDATA_UNIVERSAL *>(voice.get()) != nullptr,
                      true)
                << file.first;
        }
        return c;
    }
    Converted convert(const Bank &bank) { return convert(bank.bytes()); }

    QTemporaryDir dir;
    VsfTest::MemoryStreamFactory factory;
};

Bank withZones(std::uint16_t bankNumber, const std::vector<std::vector<Gen>> &zones)
{
    Bank b;
    b.samples.push_back(Sample());
    ImportersTest::Instrument in{"Inst", {}};
    for (const auto &gens : zones) {
        Zone z{gens};
        z.gens.push_back({53, 0});
        in.zones.push_back(z);
    }
    b.instruments.push_back(in);
    b.presets.push_back({"Kit", 0, bankNumber, {Zone{{{41, 0}}}}});
    return b;
}

std::string waveform(int number) { return " <waveform number=\"" + std::to_string(number) + "\">\n"; }

TEST_F(ConversionTest, DrumZonesGoToTheirKeys)
{
    const Converted c = convert(withZones(128, {{range(43, 36, 38)}}));
    ASSERT_EQ(c.result, 0) << c.log;
    ASSERT_EQ(c.files.size(), 1u);
    const std::string &v = c.files.begin()->second;
    for (int key : {23, 24, 25})
        EXPECT_NE(v.find(waveform(key) + "  <name></name>\n  <maxSampleCount>1</maxSampleCount>\n"
                                          "  <useStereoCh>OFF</useStereoCh>\n  <keybank number=\"0\">"),
                  std::string::npos)
            << key;
    EXPECT_NE(v.find(waveform(22) + "  <name></name>\n  <maxSampleCount>1</maxSampleCount>\n"
                                    "  <useStereoCh>OFF</useStereoCh>\n </waveform>\n"),
              std::string::npos);
    EXPECT_NE(c.log.find(" key: 3, zone: 3/3\n"), std::string::npos) << c.log;
}

TEST_F(ConversionTest, DrumVelocitiesAreShared)
{
    const Converted c = convert(withZones(128, {{range(43, 36, 36), range(44, 1, 64)},
                                                {range(43, 36, 36), range(44, 50, 127)},
                                                {range(43, 38, 38)},
                                                {range(43, 38, 38)}}));
    const std::string &v = c.files.begin()->second;
    EXPECT_NE(v.find("<keybank number=\"0\">\n   <noteLimitHi>G8</noteLimitHi>\n   <noteLimitLo>C-2</noteLimitLo>\n"
                     "   <velocityLimitHi>64</velocityLimitHi>\n   <velocityLimitLo>1</velocityLimitLo>"),
              std::string::npos);
    EXPECT_NE(v.find("<keybank number=\"1\">\n   <noteLimitHi>G8</noteLimitHi>\n   <noteLimitLo>C-2</noteLimitLo>\n"
                     "   <velocityLimitHi>127</velocityLimitHi>\n   <velocityLimitLo>65</velocityLimitLo>"),
              std::string::npos);
    EXPECT_EQ(c.result, -0) << "the conversion goes on";
    EXPECT_NE(c.log.find(" key: 2, zone: 3/4\n Some zones were not converted.\n"), std::string::npos) << c.log;
}

TEST_F(ConversionTest, RootKeyOfADrumKeyIsLimited)
{
    const Converted c = convert(withZones(128, {{range(43, 91, 91), {58, 0}}, {range(43, 36, 36), {58, 36}}}));
    const std::string &v = c.files.begin()->second;
    EXPECT_NE(v.find(waveform(78) + "  <name></name>\n  <maxSampleCount>1</maxSampleCount>\n"
                                    "  <useStereoCh>OFF</useStereoCh>\n"),
              std::string::npos);
    EXPECT_NE(c.log.find(" centerNote limited.\n"), std::string::npos);
    EXPECT_EQ(v.find("<centerNote>") != std::string::npos, true);
    // Both keys' keybanks are centred on C3: 36 on 36 by itself, 0 on 91 by the limit.
    std::size_t n = 0;
    for (std::size_t at = v.find("<centerNote>C3</centerNote>"); at != std::string::npos;
         at = v.find("<centerNote>C3</centerNote>", at + 1))
        ++n;
    EXPECT_EQ(n, 2u);
}

TEST_F(ConversionTest, KeybankTuningCarriesFineIntoCoarse)
{
    struct Case {
        int correction, fine, coarse;
        const char *expected;
    };
    const Case cases[] = {
        {-30, -40, 0, "<tuneCoarse>-1</tuneCoarse>\n   <tuneFine>30</tuneFine>"},
        {30, 40, 2, "<tuneCoarse>3</tuneCoarse>\n   <tuneFine>-30</tuneFine>"},
        {0, 99, 120, "<tuneCoarse>0</tuneCoarse>\n   <tuneFine>-1</tuneFine>"},
    };
    for (const Case &t : cases) {
        Bank b = withZones(0, {{{52, std::uint16_t(t.fine)}, {51, std::uint16_t(t.coarse)}}});
        b.samples[0].correction = std::int8_t(t.correction);
        const Converted c = convert(b);
        ASSERT_EQ(c.files.size(), 1u);
        EXPECT_NE(c.files.begin()->second.find(t.expected), std::string::npos) << t.expected;
        EXPECT_EQ(c.log.find(" tuneCoarse limited.") != std::string::npos, t.coarse == 120);
    }
}

TEST_F(ConversionTest, OverlappingNormalZonesFillEightElements)
{
    const Converted c = convert(withZones(0, std::vector<std::vector<Gen>>(9, std::vector<Gen>{})));
    EXPECT_NE(c.log.find(" element: 8, zone: 8/9\n Some zones were not converted.\n"), std::string::npos) << c.log;
    const Converted split = convert(withZones(0, {{range(43, 0, 59)}, {range(43, 60, 127)}}));
    EXPECT_NE(split.log.find(" element: 1, zone: 2/2\n"), std::string::npos) << split.log;
}

TEST_F(ConversionTest, StereoPairsShareOneKeybank)
{
    Bank b = stereoPair();
    b.instruments.push_back({"Inst", {Zone{{{17, std::uint16_t(-500)}, {53, 0}}}, Zone{{{17, 500}, {53, 1}}}}});
    b.presets.push_back({"Pair", 0, 0, {Zone{{{41, 0}}}}});
    Bank mono = b;
    mono.samples.push_back(Sample());
    mono.instruments[0].zones.push_back(Zone{{range(43, 100, 110), {53, 2}}});
    mono.instruments[0].zones[0].gens.insert(mono.instruments[0].zones[0].gens.begin(), range(43, 0, 90));
    mono.instruments[0].zones[1].gens.insert(mono.instruments[0].zones[1].gens.begin(), range(43, 0, 90));

    const Converted c = convert(b);
    ASSERT_EQ(c.result, 0) << c.log;
    EXPECT_NE(c.log.find(" element: 1, zone: 2/2, stereo sample: 1\n"), std::string::npos) << c.log;
    const std::string &v = c.files.begin()->second;
    EXPECT_NE(v.find("<pan>0.000000</pan>"), std::string::npos);
    EXPECT_NE(v.find("<sample position=\"LEFT\">\n    <waveFile>sample0000000000.APCp</waveFile>"), std::string::npos);
    EXPECT_NE(v.find("<sample position=\"RIGHT\">\n    <waveFile>sample0000000002.APCp</waveFile>"), std::string::npos);

    const Converted m = convert(mono);
    EXPECT_NE(m.log.find(" element: 1, zone: 3/3, stereo sample: 1\n"), std::string::npos) << m.log;
    const std::string &mv = m.files.begin()->second;
    EXPECT_NE(mv.find("<sample position=\"LEFT\">\n    <waveFile>sample0000000004.APCp</waveFile>"), std::string::npos);
    EXPECT_NE(mv.find("<sample position=\"RIGHT\">\n    <waveFile>sample0000000004.APCp</waveFile>"), std::string::npos);
}

// A stereo pair the partner search turns down plays as two mono keybanks,
// and the log and the warnings name the preset and the keys: a preset that
// pans the whole pair (its sides' final pans no longer mirror), or sides
// whose other values differ. A pair that mirrors shares one keybank, and
// nothing is said.
TEST_F(ConversionTest, AStereoPairTurnedDownIsNamedWithItsKeys)
{
    const auto pair = [](std::vector<Gen> presetGens, std::vector<Gen> rightGens) {
        Bank b = stereoPair();
        rightGens.push_back({17, 500});
        rightGens.push_back({53, 1});
        b.instruments.push_back({"Inst", {Zone{{range(43, 36, 59), {17, std::uint16_t(-500)}, {53, 0}}},
                                          Zone{[&] {
                                              std::vector<Gen> gens{range(43, 36, 59)};
                                              gens.insert(gens.end(), rightGens.begin(), rightGens.end());
                                              return gens;
                                          }()}}});
        presetGens.push_back({41, 0});
        b.presets.push_back({"Pair", 0, 0, {Zone{presetGens}}});
        return b;
    };
    const std::string said = "preset \"Pair\": the left and right sides on keys C1 to B2 play as two mono keybanks: ";
    const struct {
        const char *name;
        Bank bank;
        std::string warning;  // empty: the pair shares one keybank
    } cases[] = {
        {"mirrored", pair({}, {}), ""},
        {"panned by the preset", pair({{17, 250}}, {}), said + "their pans do not mirror each other"},
        {"a longer release on one side", pair({}, {{38, 1200}}), said + "their other values differ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = convert(c.bank);
        ASSERT_EQ(converted.result, 0) << converted.log;
        if (c.warning.empty()) {
            EXPECT_NE(converted.log.find(" element: 1, zone: 2/2, stereo sample: 1\n"), std::string::npos)
                << converted.log;
            EXPECT_EQ(converted.log.find("mono keybanks"), std::string::npos) << converted.log;
        } else {
            EXPECT_NE(converted.log.find(" element: 2, zone: 2/2\n"), std::string::npos) << converted.log;
            EXPECT_NE(converted.log.find(" " + c.warning + "\n"), std::string::npos) << converted.log;
        }
    }
}

// Stereo sides no sample of their preset pairs play alone, told in one line
// per preset: the zones counted, three samples named with their links. A
// kit's zones over keys beyond its 79 leave those keys out, told per kit.
TEST_F(ConversionTest, SidesAloneAndKeysBeyondTheKitAreToldOncePerPreset)
{
    Bank b;
    ImportersTest::Instrument sides{"Sides", {}};
    for (int s = 0; s < 5; ++s) {
        Sample side;
        side.name = "Side " + std::to_string(s);
        side.type = s % 2 ? 2 : 4;
        side.link = std::uint16_t(s == 4 ? 900 : 5);  // a mono sample no zone plays, or none
        b.samples.push_back(side);
        sides.zones.push_back(Zone{{range(43, 20 * s, 20 * s + 19), {53, std::uint16_t(s)}}});
    }
    // Sample 0 over two more keys: six zones, five samples.
    sides.zones.push_back(Zone{{range(43, 120, 127), {53, 0}}});
    b.samples.push_back(Sample());
    b.instruments.push_back(sides);
    b.instruments.push_back({"Wide", {Zone{{range(43, 0, 20), {53, 5}}}, Zone{{range(43, 36, 36), {53, 5}}},
                                      Zone{{range(43, 90, 100), {53, 5}}}, Zone{{range(43, 120, 127), {53, 5}}}}});
    b.presets.push_back({"Sides", 0, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"Kit", 0, 128, {Zone{{range(43, 36, 36), {41, 0}}}, Zone{{{41, 1}}}}});
    const Converted c = convert(b);
    ASSERT_EQ(c.result, 0) << c.log;
    EXPECT_NE(c.log.find(" preset \"Sides\": 6 zones play their stereo side alone, as a mono keybank: the preset "
                         "plays no sample the side links to (\"Side 0\" (#0) links to #5, \"Side 1\" (#1) to #5, "
                         "\"Side 2\" (#2) to #5, and 2 more samples)\n"),
              std::string::npos)
        << c.log;
    // The kit plays sample 1 on key 36, a right side linked to a mono sample.
    EXPECT_NE(c.log.find(" preset \"Kit\": 1 zone plays its stereo side alone, as a mono keybank: no sample the kit "
                         "plays on its key is the other side, nor does the link name one that links back "
                         "(\"Side 1\" (#1) links to #5)\n"),
              std::string::npos)
        << c.log;
    EXPECT_NE(c.log.find(" preset \"Kit\": 3 zones play keys beyond the kit's C#-1 to G5 (2 of them on kit keys "
                         "too): keys C-2 to C-1, G#5 to E6, C8 to G8 are left out\n"),
              std::string::npos)
        << c.log;
    EXPECT_EQ(c.log.find("preset \"Sides\": 6 zones play keys"), std::string::npos) << c.log;
}

TEST_F(ConversionTest, AddressOffsetsCutANewWave)
{
    const Converted c = convert(withZones(0, {{range(43, 0, 59)}, {range(43, 60, 127), {0, 20}}}));
    ASSERT_EQ(c.result, 0);
    const std::string &v = c.files.begin()->second;
    EXPECT_NE(v.find("<waveFile>sample0000000000.APCp</waveFile>"), std::string::npos);
    EXPECT_NE(v.find("<waveFile>sample0000000002.APCp</waveFile>"), std::string::npos) << "wave index 1, the next new";
}

// A bank of many presets that meet every effect of a conversion: shared
// waves, waves cut by address offsets, stereo pairs, drum kits, root keys
// out of range (a log line within the voice).
Bank manyPresets()
{
    Bank b;
    b.addMixedParts();
    for (std::uint16_t p = 0; p < 24; ++p) {
        const std::uint16_t instrument = p % 3 == 2 ? 0 : p % 3;
        std::vector<Zone> zones{Zone{{{41, instrument}}}};
        if (p % 4 == 3)
            zones.push_back(Zone{{range(44, 1, 60), {0, std::uint16_t(p)}, {41, 0}}});
        b.presets.push_back({"P" + std::to_string(p), p, 0, zones});
    }
    for (std::uint16_t k = 0; k < 4; ++k)
        b.presets.push_back({"Kit" + std::to_string(k), k, 128, {Zone{{{41, 2}}}}});
    return b;
}

// Callbacks that note every call in order, and may refuse a wave, stop the
// conversion at a progress call or skip a preset.
struct Traced {
    std::vector<std::string> calls;
    int refuseWave = -1, stopAt = -1;
    std::uint16_t skipPreset = 999;
    int waves = 0, progress = 0;

    sf2_Callbacks callbacks()
    {
        sf2_Callbacks c;
        c.bank = [this](const std::string &name) { calls.push_back("bank " + name); };
        c.voiceFile = [this](const std::string &file, const std::string &name, std::uint16_t preset, std::uint16_t bank,
                             bool drum, std::uint8_t &program, std::uint8_t &lsb) {
            calls.push_back("voice " + file + " " + name);
            program = std::uint8_t(preset);
            lsb = std::uint8_t(bank & 0x7F);
            return preset == skipPreset && !drum ? 1 : 0;
        };
        c.voiceResult = [this](const std::string &file, const std::string &, int result, std::uint32_t lost,
                               std::uint32_t total, const std::string &) {
            calls.push_back("result " + file + " " + std::to_string(result) + " " + std::to_string(lost) + "/" +
                            std::to_string(total));
        };
        c.waveFile = [this](const std::string &wave, const std::string &sample) {
            calls.push_back("wave " + wave + " " + sample);
            return waves++ == refuseWave ? 1 : 0;
        };
        c.progress = [this](const std::string &preset, const std::string &sample) {
            calls.push_back("progress " + preset + " " + sample);
            return progress++ == stopAt ? 1 : 0;
        };
        return c;
    }
};

// Refused waves, a stop asked for, skipped presets, no wave index left:
// one thread and many make the same files, log and calls in the same order.
TEST_F(ConversionTest, OneThreadAndManyMakeTheSameFilesLogAndCalls)
{
    Bank crowded = manyPresets();
    crowded.samples.resize(65535, crowded.samples[0]);
    const struct Case {
        const char *what;
        Bank bank;
        int refuseWave, stopAt;
        std::uint16_t skipPreset;
    } cases[] = {
        {"every call answered yes", manyPresets(), -1, -1, 999},
        {"the first wave refused", manyPresets(), 0, -1, 999},
        {"a wave in the middle refused", manyPresets(), 9, -1, 999},
        {"a cut wave refused", manyPresets(), 1, -1, 999},
        {"stopped at the first keybank", manyPresets(), -1, 0, 999},
        {"stopped in the middle", manyPresets(), -1, 17, 999},
        {"a preset skipped", manyPresets(), -1, -1, 5},
        {"no wave index left for cut waves", crowded, -1, -1, 999},
    };
    const std::string logPath = dir.filePath(QStringLiteral("log.txt")).toStdString();
    Converted accepted;
    for (const Case &c : cases) {
        const std::string bankPath = dir.filePath(QStringLiteral("bank.sf2")).toStdString();
        c.bank.write(bankPath);
        Traced oneCalls{{}, c.refuseWave, c.stopAt, c.skipPreset};
        const Converted one = convertOn(bankPath, logPath, oneCalls.callbacks(), 1);
        if (accepted.files.empty())
            accepted = one;
        for (unsigned threads : {2u, 8u}) {
            Traced manyCalls{{}, c.refuseWave, c.stopAt, c.skipPreset};
            const Converted many = convertOn(bankPath, logPath, manyCalls.callbacks(), threads);
            const std::string what = std::string(c.what) + " on " + std::to_string(threads) + " threads";
            expectSameAsOneThread(one, many, what);
            EXPECT_EQ(manyCalls.calls, oneCalls.calls) << what;
        }
        // The cases do what they say.
        if (c.stopAt >= 0) {
            EXPECT_NE(one.log.find("Cancelled.\n"), std::string::npos) << c.what;
        } else if (c.bank.samples.size() == 65535) {
            EXPECT_NE(one.log.find("Too many waves: more than 65535.\n"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(one.result, 0) << c.what << "\n" << one.log;
        }
        if (c.refuseWave >= 0) {
            // A voice met the refusal halfway: it holds less than when
            // every wave is taken.
            EXPECT_EQ(one.result, 0) << c.what;
            EXPECT_FALSE(one.files == accepted.files) << c.what;
        }
    }
    // The bank meets what it was made for: stereo pairs, kits, a log line
    // within a voice, and waves cut by offsets (indexes from 4 on).
    const std::string bankPath = dir.filePath(QStringLiteral("bank.sf2")).toStdString();
    manyPresets().write(bankPath);
    const Converted plain = convertOn(bankPath, logPath, {}, 1);
    for (const char *part : {", stereo sample: 1\n", "(Drum): Kit3\n", " centerNote limited.\n"})
        EXPECT_NE(plain.log.find(part), std::string::npos) << part << "\n" << plain.log;
    EXPECT_EQ(plain.files.size(), 28u);
    EXPECT_EQ(plain.all.count("sample0000000009.APCp"), 1u) << "the first cut wave, looped";
}

TEST_F(ConversionTest, PresetsInOrderOfBankAndProgram)
{
    Bank b = withZones(0, {{}});
    b.presets = {{"A", 5, 0, {Zone{{{41, 0}}}}}, {"B", 0, 128, {Zone{{{41, 0}}}}}, {"C", 1, 0, {Zone{{{41, 0}}}}},
                 {"D", 130, 3, {Zone{{{41, 0}}}}}};
    const Converted c = convert(b);
    ASSERT_EQ(c.result, 0);
    const std::size_t two = c.log.find("voice0000000002(Normal): C");
    const std::size_t zero = c.log.find("voice0000000000(Normal): A");
    const std::size_t one = c.log.find("voice0000000001(Drum): B");
    ASSERT_NE(two, std::string::npos) << c.log;
    EXPECT_LT(two, zero);
    EXPECT_LT(zero, one);
    EXPECT_EQ(c.files.size(), 3u) << "program 130 is left out";
    EXPECT_EQ(c.log.find("Bank Name: Test Bank\n"), 0u);

    b.withName = false;
    std::string named = "unset";
    sf2_Callbacks callbacks;
    callbacks.bank = [&](const std::string &name) { named = name; };
    const std::string bankPath = dir.filePath(QStringLiteral("unnamed.sf2")).toStdString();
    b.write(bankPath);
    QTemporaryDir out;
    EXPECT_EQ(sf2_Convert(bankPath, out.path().toStdString(), "", "", "", callbacks), 0);
    EXPECT_EQ(named, "");
    EXPECT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("voice0000000002")))) << "no voice extension";
}

TEST_F(ConversionTest, BanksThatCannotBeConverted)
{
    Bank rom = withZones(0, {{}});
    rom.samples[0].type = 0x8001;
    Bank far = withZones(0, {{}});
    far.presets[0].bank = 300;
    const std::pair<Bank, const char *> cases[] = {{rom, "sf2_MakeWaveFile error.\n"},
                                                   {far, "sf2_MakeVoiceFile error.\n"}};
    for (const auto &c : cases) {
        const Converted r = convert(c.first);
        EXPECT_EQ(r.result, -1);
        EXPECT_NE(r.log.find(c.second), std::string::npos) << r.log;
        EXPECT_TRUE(r.files.empty());
    }
}

TEST_F(ConversionTest, BanksBeyondTheListsLimitsAreRefused)
{
    Bank presets = withZones(0, {{}});
    presets.presets.assign(32769, Preset{"P", 0, 0, {}});
    Bank samples = withZones(0, {{}});
    samples.samples.assign(65536, Sample());
    const std::pair<Bank, const char *> cases[] = {{presets, "Too many presets: more than 32768.\n"},
                                                   {samples, "Too many samples: 65536, at most 65535.\n"}};
    for (const auto &c : cases) {
        const Converted r = convert(c.first);
        EXPECT_EQ(r.result, -1);
        EXPECT_NE(r.log.find(c.second), std::string::npos) << r.log.substr(0, 200);
        EXPECT_TRUE(r.files.empty());
    }
}

// Damaged banks: sizes and indexes one past the end, all ones, end before
// start, links to themselves or nowhere. None may crash, read outside the
// bank or write a file larger than the bank.
TEST_F(ConversionTest, DamagedBanksAreRefusedOrCut)
{
    Bank good = withZones(0, {{range(43, 0, 59)}, {range(43, 60, 127), {0, 20}}});
    good.samples.push_back(Sample());
    good.samples[1].type = 4;
    good.samples[1].link = 0;
    good.instruments[0].zones.push_back(Zone{{range(43, 60, 127), {53, 1}}});
    const std::string bytes = good.bytes();
    ASSERT_EQ(convert(bytes).result, 0);

    struct Damage {
        std::string what;
        std::string bytes;
        bool fails;  // the conversion stops with a structure error
    };
    std::vector<Damage> damages;
    for (const char *id : {"RIFF", "LIST", "INAM", "smpl", "phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod",
                           "igen", "shdr"}) {
        const std::size_t at = offsetOf(bytes, id) + 4;
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at, 4);
        for (std::uint32_t bad : {size + 1, size + 4, 0xFFFFFFFFu, 0u}) {
            std::string d = bytes;
            patch32(d, at, bad);
            damages.push_back({std::string(id) + " size " + std::to_string(bad), d, false});
        }
    }
    // Record fields: (chunk, offset in its body, value).
    auto field = [&](const char *id, std::size_t offset, std::uint16_t value, const std::string &what, bool fails) {
        std::string d = bytes;
        const std::size_t at = offsetOf(bytes, id) + 8 + offset;
        d[at] = char(value & 0xFF);
        d[at + 1] = char(value >> 8);
        damages.push_back({what, d, fails});
    };
    field("phdr", 24, 4, "preset zone index one past", true);
    field("phdr", 24, 0xFFFF, "preset zone index all ones", true);
    field("phdr", 38 + 24, 0, "a preset without zones", false);
    field("pbag", 0, 5, "preset generator index one past", true);
    field("pbag", 0, 0xFFFF, "preset generator index all ones", true);
    field("pgen", 2, 1, "instrument is the terminal record", true);
    field("pgen", 2, 0xFFFF, "instrument all ones", true);
    field("inst", 20, 5, "instrument zone index past", true);
    field("ibag", 4, 100, "instrument generator index past", true);
    field("ibag", 0, 3, "instrument generator indexes going back", true);
    field("igen", 6, 2, "sample is the terminal record", false);
    field("igen", 6, 0xFFFF, "sample all ones", false);
    field("shdr", 46 + 42, 7, "link out of range", false);
    field("shdr", 46 + 42, 1, "link to itself", false);
    auto sample = [&](std::size_t offset, std::uint32_t value, const std::string &what) {
        std::string d = bytes;
        patch32(d, offsetOf(bytes, "shdr") + 8 + offset, value);
        damages.push_back({what, d, false});
    };
    sample(20, 200, "start after end");
    sample(24, 5, "end before start");
    sample(24, 1001, "end one past the sample data");
    sample(24, 0xFFFFFFFF, "end all ones");
    sample(20, 0xFFFFFFFF, "start all ones");
    sample(32, 0xFFFFFFFF, "loop end all ones");
    sample(28, 999, "loop start near the end");

    const std::uint64_t limit = bytes.size();
    for (const Damage &d : damages) {
        const Converted c = convert(d.bytes);
        EXPECT_TRUE(c.result == 0 || c.result == -1) << d.what;
        EXPECT_LE(c.largest, limit) << d.what;
        if (d.fails) {
            EXPECT_EQ(c.result, -1) << d.what;
            EXPECT_NE(c.log.find("sf2_CheckStructure error.\n"), std::string::npos) << d.what << "\n" << c.log;
        }
    }
}

// Progress that records its messages; optionally starts another import.
class Recorder : public Application::IProgressSender {
public:
    std::function<void()> onMessage;
    QStringList messages;
    IProgressSender &reset(int, int) override { return *this; }
    IProgressSender &advance(int) override { return *this; }
    IProgressSender &setMessage(const QString &m) override
    {
        messages << m;
        if (onMessage)
            onMessage();
        return *this;
    }
    IProgressSender &finish() override { return *this; }
    bool isCancel() const override { return false; }
};

class ImporterTest : public ConversionTest {
protected:
    int import(const Bank &bank, QStringList *names = nullptr, Application::SoundFontImporter::Summary *summary = nullptr)
    {
        const QString path = dir.filePath(QStringLiteral("bank.sf2"));
        bank.write(path.toStdString());
        const int result =
            Application::SoundFontImporter::convert(path, out.path(), dir.filePath("log.txt"), 7, progress, summary);
        if (names)
            *names = QDir(out.path()).entryList({QStringLiteral("*.uvf")}, QDir::Files, QDir::Name);
        return result;
    }
    QTemporaryDir out;
    Recorder progress;
};

TEST_F(ImporterTest, ProgramNumbersPerKindAndNamesAfterThePresets)
{
    Bank b = withZones(0, {{}});
    b.presets = {{"Strings", 0, 0, {Zone{{{41, 0}}}}}, {"Other", 0, 1, {Zone{{{41, 0}}}}},
                 {"Kit", 0, 128, {Zone{{{41, 0}}}}}};
    QStringList names;
    EXPECT_EQ(import(b, &names), 0);
    EXPECT_EQ(names, QStringList({"Kit.T009.uvf", "Other.T010.uvf", "Strings.T010.uvf"}));
    const std::string strings = readAll(QDir(out.path()).filePath("Strings.T010.uvf").toStdString());
    const std::string other = readAll(QDir(out.path()).filePath("Other.T010.uvf").toStdString());
    const std::string kit = readAll(QDir(out.path()).filePath("Kit.T009.uvf").toStdString());
    EXPECT_NE(strings.find("<voicePcNum>0</voicePcNum>"), std::string::npos);
    EXPECT_NE(other.find("<voicePcNum>1</voicePcNum>"), std::string::npos);
    EXPECT_NE(kit.find("<voicePcNum>0</voicePcNum>"), std::string::npos);
    for (const std::string *v : {&strings, &other, &kit})
        EXPECT_NE(v->find("<voiceLsb>7</voiceLsb>"), std::string::npos);
    EXPECT_TRUE(progress.messages.contains(QStringLiteral("Processing pack (Test Bank) ...")));
    EXPECT_TRUE(QDir(out.path()).exists(QStringLiteral("sample0000000000.APCp")));
}

// The converter's step records ("SF2:log") carry the names as they stand: a
// sample or preset name that holds a placeholder ("%1") is not taken for
// one of the record's own arguments.
TEST_F(ImporterTest, StepRecordsCarryNamesHoldingPlaceholdersAsTheyStand)
{
    static QStringList records;
    records.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtDebugMsg && text.contains(QLatin1String("SF2:log")))
                records << text;
        });
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    Bank b = Bank::simple();
    b.samples.front().name = "Wave %1 %2";
    b.presets.front().name = "Preset %1";
    const int result = import(b);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(result, 0);
    const auto recorded = [](const char *step, const char *name) {
        for (const QString &record : records)
            if (record.contains(QLatin1String(step)) && record.contains(QLatin1String(name)))
                return true;
        return false;
    };
    EXPECT_TRUE(recorded("onMakingWaveFile", ",Wave %1 %2\t")) << records.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorded("onMakingVoiceFile", ",Preset %1\t")) << records.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImporterTest, PresetsBeyondTheProgramNumbersAreSkipped)
{
    Bank b = withZones(0, {{}});
    b.presets.clear();
    for (int i = 0; i < 129; ++i)
        b.presets.push_back({"P" + std::to_string(i), std::uint16_t(i % 128), std::uint16_t(i / 128), {Zone{{{41, 0}}}}});
    QStringList names;
    EXPECT_EQ(import(b, &names), 2);
    EXPECT_EQ(names.size(), 128);
}

TEST_F(ImporterTest, ASecondImportWhileOneRunsIsRefused)
{
    int inner = -1;
    progress.onMessage = [&] {
        if (inner != -1)
            return;
        Recorder other;
        inner = Application::SoundFontImporter::convert(dir.filePath("bank.sf2"), out.path(), QString(), 0, other);
    };
    EXPECT_EQ(import(withZones(0, {{}})), 0);
    EXPECT_EQ(inner, 10);
    EXPECT_EQ(import(withZones(0, {{}})), 0) << "the busy mark is cleared";
    EXPECT_EQ(Application::SoundFontImporter::convert(dir.filePath("none.sf2"), out.path(), QString(), 0, progress),
              10);
}

// A kit's stereo link is followed only to a true partner: a sample of the
// other side that links back. Every other link leaves the zone's own sample
// alone on both positions (wave index 1: "sample0000000002").
TEST_F(ConversionTest, DrumStereoLinksAreFollowedOnlyToATruePartner)
{
    struct Case {
        const char *what;
        std::uint16_t leftLink, rightType, rightLink;
        const char *right;  // the wave of the RIGHT position
        bool stereo;
    };
    const Case cases[] = {
        {"to a mono sample", 0, 2, 0, "sample0000000002", false},
        {"to a sample of the same type", 2, 4, 1, "sample0000000002", false},
        {"to one linking elsewhere", 2, 2, 0, "sample0000000002", false},
        {"to itself", 1, 2, 1, "sample0000000002", false},
        {"a true pair", 2, 2, 1, "sample0000000004", true},
    };
    for (const Case &t : cases) {
        Bank b;
        Sample gun, left, right;
        gun.name = "Gun";
        gun.rate = 11025;
        left.name = "Snare(L)";
        left.type = 4;
        left.link = t.leftLink;
        right.name = "Snare(R)";
        right.type = t.rightType;
        right.link = t.rightLink;
        b.samples = {gun, left, right};
        b.instruments.push_back({"Kit", {Zone{{range(43, 38, 38), {53, 1}}}}});
        b.presets.push_back({"Kit", 0, 128, {Zone{{{41, 0}}}}});
        const Converted c = convert(b);
        ASSERT_EQ(c.result, 0) << t.what << "\n" << c.log;
        ASSERT_EQ(c.files.size(), 1u) << t.what;
        const std::string &v = c.files.begin()->second;
        const std::size_t key = v.find(waveform(38 - 13));
        ASSERT_NE(key, std::string::npos) << t.what;
        EXPECT_EQ(v.find("<sample position=\"LEFT\">\n    <waveFile>sample0000000002.APCp</waveFile>", key),
                  v.find("<sample position=\"LEFT\">", key))
            << t.what << ": the left position plays the zone's own sample";
        EXPECT_NE(v.find(std::string("<sample position=\"RIGHT\">\n    <waveFile>") + t.right + ".APCp</waveFile>", key),
                  std::string::npos)
            << t.what;
        EXPECT_EQ(v.find("sample0000000000.APCp") == std::string::npos, true) << t.what << ": never the gun";
        EXPECT_EQ(c.log.find("stereo sample: 1") != std::string::npos, t.stereo) << t.what << "\n" << c.log;
    }
}

// A preset of 2,000 zones over an instrument of 2,000 zones, all over the
// whole keyboard: four million placements, counted without wrapping; eight
// of them become the eight elements. The kit of 1,000 x 1,000: each of its
// 79 keys takes the first placement.
TEST_F(ConversionTest, LargeZoneCountsAreCountedWhole)
{
    const auto square = [](int n, std::uint16_t bankNumber) {
        Bank b;
        b.samples.push_back(Sample());
        ImportersTest::Instrument in{"Inst", {}};
        for (int i = 0; i < n; ++i)
            in.zones.push_back(Zone{{{53, 0}}});
        b.instruments.push_back(in);
        Preset p{"Square", 0, bankNumber, {}};
        for (int i = 0; i < n; ++i)
            p.zones.push_back(Zone{{{41, 0}}});
        b.presets.push_back(p);
        return b;
    };
    const Converted normal = convert(square(2000, 0));
    EXPECT_EQ(normal.result, 0) << normal.log;
    EXPECT_NE(normal.log.find(" element: 8, zone: 8/4000000\n Some zones were not converted.\n"), std::string::npos)
        << normal.log;
    const Converted kit = convert(square(1000, 128));
    EXPECT_NE(kit.log.find(" key: 79, zone: 79/79000000\n Some zones were not converted.\n"), std::string::npos)
        << kit.log;
}

TEST_F(ImporterTest, PresetNamesThatMeetTakeANumber)
{
    Bank b = withZones(0, {{}});
    b.presets = {{"A/B", 0, 0, {Zone{{{41, 0}}}}}, {"A:B", 1, 0, {Zone{{{41, 0}}}}}, {"A_B", 2, 0, {Zone{{{41, 0}}}}}};
    QStringList names;
    Application::SoundFontImporter::Summary s;
    EXPECT_EQ(import(b, &names, &s), 0);
    EXPECT_EQ(names, QStringList({"A_B 001.T010.uvf", "A_B 002.T010.uvf", "A_B.T010.uvf"}));
    // Each numbered preset is told, with the one that has its name.
    EXPECT_EQ(s.losses.filter(QStringLiteral(" is imported as ")),
              QStringList({"preset \"A_B\" (bank 0, program 1) is imported as \"A_B 001\": preset \"A_B\" (bank 0, "
                           "program 0) has its name",
                           "preset \"A_B\" (bank 0, program 2) is imported as \"A_B 002\": preset \"A_B\" (bank 0, "
                           "program 0) has its name"}));
}

// What the import tells beyond its log: voices, skipped presets, zones, and
// one line per preset that lost zones.
TEST_F(ImporterTest, TheSummaryTellsLostZones)
{
    Bank b = withZones(0, std::vector<std::vector<Gen>>(9, std::vector<Gen>{}));
    b.presets.push_back({"Whole", 1, 0, {Zone{{{41, 0}}}}});
    b.instruments.push_back({"One", {Zone{{{53, 0}}}}});
    b.presets.back().zones[0].gens[0].amount = 1;
    Application::SoundFontImporter::Summary s;
    EXPECT_EQ(import(b, nullptr, &s), 0);
    EXPECT_EQ(s.voices, 2);
    EXPECT_EQ(s.skipped, 0);
    EXPECT_EQ(s.zones, 9u);
    EXPECT_EQ(s.totalZones, 10u);
    EXPECT_EQ(s.losses,
              QStringList({"preset \"Kit\": 8/9 zones converted (1 overlapping beyond the 8 elements a voice holds)"}));
}

// A cancel stops the conversion at the next keybank: -1, nothing renamed
// that was not written.
TEST_F(ImporterTest, ACancelStopsTheConversion)
{
    class Cancelled : public Recorder {
    public:
        bool isCancel() const override { return true; }
    } cancelled;
    const QString path = dir.filePath(QStringLiteral("bank.sf2"));
    withZones(0, {{}}).write(path.toStdString());
    EXPECT_EQ(Application::SoundFontImporter::convert(path, out.path(), dir.filePath("log.txt"), 0, cancelled), 10);
    EXPECT_TRUE(QDir(out.path()).entryList({QStringLiteral("*.uvf")}, QDir::Files).isEmpty());
    EXPECT_NE(readAll(dir.filePath("log.txt").toStdString()).find("Cancelled.\n"), std::string::npos);
}

// Real banks.
struct RealBank {
    const char *file;
    int normal, drums;
    int result;
};

class RealBankTest : public ::testing::TestWithParam<RealBank> {};

QtMessageHandler previousHandler = nullptr;
QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    else if (type != QtDebugMsg && previousHandler)
        previousHandler(type, context, message);
}

TEST_P(RealBankTest, EveryPresetBecomesAVoiceOfItsType)
{
    const RealBank bank = GetParam();
    const QString path = QStringLiteral("/usr/share/sounds/sf2/") + bank.file;
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << path.toStdString() << " is not installed (Debian packages timgm6mb-soundfont, fluid-soundfont-gm)";
    QTemporaryDir out, logs;
    Recorder progress;
    warnings.clear();
    previousHandler = qInstallMessageHandler(keepWarnings);
    const int result =
        Application::SoundFontImporter::convert(path, out.path(), logs.filePath("log.txt"), 0, progress);
    qInstallMessageHandler(previousHandler);
    EXPECT_EQ(result, bank.result);
    const QDir dir(out.path());
    const QStringList normal = dir.entryList({QStringLiteral("*.T010.uvf")}, QDir::Files);
    const QStringList drums = dir.entryList({QStringLiteral("*.T009.uvf")}, QDir::Files);
    EXPECT_EQ(normal.size(), bank.normal);
    EXPECT_EQ(drums.size(), bank.drums);
    EXPECT_EQ(dir.entryList({QStringLiteral("voice0*")}, QDir::Files | QDir::CaseSensitive), QStringList());
    const int skipped = warnings.filter(QStringLiteral("was skipped")).size();
    EXPECT_EQ(skipped, bank.result == 2 ? 30 : 0) << warnings.join('\n').toStdString();

    const std::string log = readAll(logs.filePath("log.txt").toStdString());
    int notConverted = 0, zonesLeft = 0, presets = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(", zone: ");
        if (line.rfind("voice", 0) == 0)
            ++presets;
        if (at == std::string::npos)
            continue;
        int done = 0, total = 0;
        std::sscanf(line.c_str() + at + 8, "%d/%d", &done, &total);
        if (done != total) {
            ++notConverted;
            zonesLeft += total - done;
        }
    }
    const QStringList waves = dir.entryList({QStringLiteral("*.APCp")}, QDir::Files);
    std::cout << bank.file << ": presets " << presets << ", voices " << normal.size() + drums.size() << ", waves "
              << waves.size() << ", presets skipped " << skipped << ", voices with zones not converted "
              << notConverted << " (" << zonesLeft << " zones)\n";

    VSF::RegisterVoiceTypes();
    VsfTest::MemoryStreamFactory factory;
    for (const QStringList *list : {&normal, &drums}) {
        for (const QString &name : *list) {
            std::ifstream in(dir.filePath(name).toStdString(), std::ios::binary);
            std::unique_ptr<VSF::VOICEDATA> voice = VSF::FACTORY::CreateVoiceData(in, factory, "");
            ASSERT_NE(voice, nullptr) << name.toStdString();
            const bool typed = list == &drums ? dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(voice.get()) != nullptr
                                              : dynamic_cast<VSF::VOICEDATA_UNIVERSAL *>(voice.get()) != nullptr;
            EXPECT_TRUE(typed) << name.toStdString();
            VsfTest::ExpectRoundTrip(*voice, factory);
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, RealBankTest,
                         ::testing::Values(RealBank{"TimGM6mb.sf2", 128, 8, 0}, RealBank{"FluidR3_GM.sf2", 128, 31, 2}),
                         [](const ::testing::TestParamInfo<RealBank> &info) {
                             return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
                         });

// Debian's FluidR3_GM, its kits alone: every keybank of every kit plays a
// sample one of the key's zones names, with a second channel only for a left
// and a right sample that are a true stereo pair in the bank's sample headers
// (each the other's link) or, where the links are broken (the bank leaves
// them 0), that zones of the same key name. A sample whose link is broken
// and that has no such partner plays alone on both positions, never beside a
// foreign sample.
TEST(RealKitTest, FluidR3KitsPairOnlyTrueStereoLinks)
{
    const std::string path = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!QFileInfo::exists(QString::fromStdString(path)))
        GTEST_SKIP() << path << " is not installed (Debian package fluid-soundfont-gm)";

    // The true links and each kit key's samples, read through the reader.
    sf2_Bank bank(path);
    ASSERT_TRUE(bank.isOpen());
    ASSERT_TRUE(bank.checkStructure());
    const std::uint32_t sampleCount = bank.count(SHDR) - 1;
    std::vector<sf2_SampleHeader> headers;
    std::map<std::string, std::vector<std::uint32_t>> byName;  // cleaned names
    for (std::uint32_t s = 0; s < sampleCount; ++s) {
        headers.push_back(bank.sampleHeader(s));
        sf2_FixSampleHeader(headers.back());
        char name[21];
        std::memcpy(name, headers.back().name, sizeof name);
        sf2_CleanName(name);
        byName[name].push_back(s);
    }
    const auto sided = [&](std::uint32_t s) { return headers[s].sampleType == 2 || headers[s].sampleType == 4; };
    const auto truePair = [&](std::uint32_t s) {
        const std::uint32_t link = headers[s].sampleLink;
        return sided(s) && link != s && link < sampleCount &&
               headers[link].sampleType == (headers[s].sampleType == 4 ? 2 : 4) && headers[link].sampleLink == s;
    };
    std::uint32_t brokenLinks = 0;
    for (std::uint32_t s = 0; s < sampleCount; ++s)
        brokenLinks += sided(s) && !truePair(s) ? 1 : 0;

    const sf2_Zone defaults = sf2_DefaultZone();
    std::map<std::uint32_t, std::array<std::set<std::uint32_t>, 128>> kits;  // by preset header
    for (std::uint32_t p = 0; p + 1 < bank.count(PHDR); ++p) {
        const sf2_PresetHeader h = bank.presetHeader(p);
        if ((h.bank != 127 && h.bank != 128) || h.preset >= 128)
            continue;
        std::array<std::set<std::uint32_t>, 128> &keys = kits[p];
        sf2_Zone presetGlobal = sf2_EmptyZone();
        for (std::uint32_t b = h.bagIndex; b < bank.presetHeader(p + 1).bagIndex; ++b) {
            sf2_Zone preset = sf2_EmptyZone();
            for (std::uint32_t g = bank.presetBag(b).genIndex; g < bank.presetBag(b + 1).genIndex; ++g)
                sf2_TranslateGen(preset, bank.presetGen(g), true);
            if (!preset.isSet(GEN_instrument)) {
                if (b == h.bagIndex)
                    presetGlobal = preset;
                continue;
            }
            const std::uint32_t inst = std::uint16_t(preset.gen[GEN_instrument]);
            sf2_Zone instrumentGlobal = sf2_EmptyZone();
            for (std::uint32_t i = bank.instrument(inst).bagIndex; i < bank.instrument(inst + 1).bagIndex; ++i) {
                sf2_Zone zone = sf2_EmptyZone();
                for (std::uint32_t g = bank.instrumentBag(i).genIndex; g < bank.instrumentBag(i + 1).genIndex; ++g)
                    sf2_TranslateGen(zone, bank.instrumentGen(g), false);
                if (!zone.isSet(GEN_sampleID)) {
                    if (i == bank.instrument(inst).bagIndex)
                        instrumentGlobal = zone;
                    continue;
                }
                std::uint8_t limits[4];
                if (!sf2_FinalRanges(presetGlobal, preset, instrumentGlobal, zone, defaults, limits))
                    continue;
                for (int k = limits[0]; k <= limits[1]; ++k)
                    keys[std::size_t(k)].insert(std::uint16_t(zone.gen[GEN_sampleID]));
            }
        }
    }
    ASSERT_FALSE(bank.failed());
    EXPECT_EQ(kits.size(), 31u);

    // The kits converted; every other preset is skipped. A wave cut from a
    // sample by address offsets is known by the sample's name.
    QTemporaryDir out;
    std::map<std::string, std::string> sampleOfWave;
    sf2_Callbacks callbacks;
    callbacks.voiceFile = [](const std::string &, const std::string &, std::uint16_t preset, std::uint16_t,
                             bool drum, std::uint8_t &program, std::uint8_t &lsb) {
        program = std::uint8_t(preset);
        lsb = 0;
        return drum ? 0 : 1;
    };
    callbacks.waveFile = [&](const std::string &wave, const std::string &sample) {
        sampleOfWave[wave] = sample;
        return 0;
    };
    ASSERT_EQ(sf2_Convert(path, out.path().toStdString(), "", "APCp", "uvf", callbacks), 0);
    std::set<std::string> cutWaves;
    const auto samplesOf = [&](const std::string &wave) {
        const std::uint32_t index = std::uint32_t(std::stoul(wave.substr(6, 10)) / 2);
        if (index < sampleCount)
            return std::vector<std::uint32_t>{index};
        cutWaves.insert(wave);
        const auto name = sampleOfWave.find(wave);
        return name == sampleOfWave.end() ? std::vector<std::uint32_t>{} : byName[name->second];
    };

    std::uint32_t keybanks = 0, stereo = 0, broken = 0, pairedOverBroken = 0;
    std::set<std::uint32_t> brokenPlayed;
    for (const auto &kit : kits) {
        char file[32];
        std::snprintf(file, sizeof file, "voice%010u.uvf", unsigned(kit.first));
        const std::string v = readAll(out.filePath(QString::fromLatin1(file)).toStdString());
        ASSERT_FALSE(v.empty()) << file;
        for (int k = 0; k < 79; ++k) {
            const int note = k + 13;
            const std::size_t from = v.find(" <waveform number=\"" + std::to_string(k) + "\">\n");
            ASSERT_NE(from, std::string::npos) << file << " key " << note;
            const std::size_t to = v.find(" </waveform>\n", from);
            int number = 0;
            for (std::size_t at = v.find("<keybank ", from); at < to; at = v.find("<keybank ", at + 1), ++number) {
                ++keybanks;
                const std::string where = std::string(file) + " key " + std::to_string(note) + " keybank " +
                                          std::to_string(number);
                std::string waves[2];
                for (int side = 0; side < 2; ++side) {
                    const std::string tag = std::string("<sample position=\"") + (side ? "RIGHT" : "LEFT") +
                                            "\">\n    <waveFile>";
                    const std::size_t s = v.find(tag, at);
                    ASSERT_LT(s, to) << where;
                    waves[side] = v.substr(s + tag.size(), 16);
                }
                const std::set<std::uint32_t> &named = kit.second[std::size_t(note)];
                const auto inKey = [&](const std::vector<std::uint32_t> &candidates) {
                    for (std::uint32_t s : candidates)
                        if (named.count(s))
                            return true;
                    return false;
                };
                const std::vector<std::uint32_t> left = samplesOf(waves[0]), right = samplesOf(waves[1]);
                ASSERT_EQ(left.size(), 1u) << where << " " << waves[0];
                ASSERT_EQ(right.size(), 1u) << where << " " << waves[1];
                const std::uint32_t l = left[0], r = right[0];
                if (waves[0] != waves[1]) {
                    ++stereo;
                    EXPECT_TRUE(inKey(left) || inKey(right)) << where << ": a sample no zone of the key names";
                    EXPECT_EQ(headers[l].sampleType, 4) << where << ": LEFT plays " << headers[l].name;
                    EXPECT_EQ(headers[r].sampleType, 2) << where << ": RIGHT plays " << headers[r].name;
                    if (truePair(l) || truePair(r)) {
                        EXPECT_EQ(headers[l].sampleLink, r) << where << ": " << headers[l].name << " beside "
                                                            << headers[r].name;
                        EXPECT_EQ(headers[r].sampleLink, l) << where << ": " << headers[r].name << " beside "
                                                            << headers[l].name;
                    } else {
                        EXPECT_TRUE(inKey(left) && inKey(right))
                            << where << ": " << headers[l].name << " beside " << headers[r].name
                            << ", a sample no zone of the key names";
                        ++pairedOverBroken;
                    }
                } else {
                    EXPECT_TRUE(inKey(left)) << where << ": plays " << headers[l].name
                                             << ", which no zone of the key names";
                    EXPECT_FALSE(truePair(l)) << where << ": " << headers[l].name << " plays without its partner";
                    if (sided(l)) {
                        ++broken;
                        brokenPlayed.insert(l);
                    }
                }
            }
        }
    }
    std::cout << "FluidR3_GM kits: " << kits.size() << ", keybanks " << keybanks << " (stereo " << stereo
              << ", of them over a broken link " << pairedOverBroken << ", mono over a broken link " << broken
              << "), samples with a broken link " << brokenLinks
              << " (" << brokenPlayed.size() << " played by the kits), waves cut by offsets " << cutWaves.size()
              << "\n";
    // The bank holds broken links and its kits play them: without them the
    // checks above would have nothing to catch.
    EXPECT_GT(broken + pairedOverBroken, 0u);
}

// The banks the packing tests convert: the many presets, written into
// `dir`, and TimGM6mb where it is installed.
QStringList packedBanks(const QTemporaryDir &dir)
{
    QStringList banks{dir.filePath(QStringLiteral("Many.sf2"))};
    manyPresets().write(banks.front().toStdString());
    const QString real = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (QFileInfo::exists(real))
        banks << real;
    return banks;
}

// Through the application's driver and the converter program beside it:
// the pack file of a bank is the same byte for byte whether the conversion
// and the packing run on one thread or on many.
TEST(Sf2ppf, OneThreadAndManyMakeTheSamePackFile)
{
    QStandardPaths::setTestModeEnabled(true);
    const QString before = Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    QTemporaryDir dir;
    const QStringList banks = packedBanks(dir);
    for (const QString &bank : banks) {
        std::vector<QByteArray> packs;
        for (const char *threads : {"1", "2", "8"}) {
            qputenv("OMBREL_IMPORT_THREADS", threads);
            QTemporaryDir out;
            const QString pack = out.filePath(QFileInfo(bank).completeBaseName() + QStringLiteral(".ppf"));
            Recorder progress;
            EXPECT_EQ(Application::UVxConverter::sf2ppf(bank, 3, pack, progress), 0) << threads;
            QFile file(pack);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << threads;
            packs.push_back(file.readAll());
        }
        qunsetenv("OMBREL_IMPORT_THREADS");
        EXPECT_GT(packs[0].size(), 10000) << bank.toStdString();
        EXPECT_TRUE(packs[1] == packs[0]) << bank.toStdString() << ": two threads differ from one";
        EXPECT_TRUE(packs[2] == packs[0]) << bank.toStdString() << ": eight threads differ from one";
    }
    Application::UVxConverter::setProgram(before);
    QStandardPaths::setTestModeEnabled(false);
}

// A conversion whose files are held in memory makes the files a conversion
// into a folder writes, name for name and byte for byte, on one thread and
// on many; the folder's temporary files written ahead are gone from both.
TEST(Sf2ppf, FilesHeldInMemoryAreThoseOfTheFolder)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QStringList banks = packedBanks(dir);
    for (const QString &bank : banks) {
        for (const char *threads : {"1", "8"}) {
            SCOPED_TRACE(bank.toStdString() + ", threads " + threads);
            qputenv("OMBREL_IMPORT_THREADS", threads);
            QTemporaryDir out;
            Recorder onDisk, inMemory;
            ASSERT_EQ(Application::SoundFontImporter::convert(bank, out.path(), out.filePath("disk.log"), 3, onDisk), 0);
            Importers::sf2_MemoryFiles memory;
            const QString folder = out.filePath(QStringLiteral("held"));
            ASSERT_EQ(Application::SoundFontImporter::convert(bank, folder, out.filePath("memory.log"), 3, inMemory,
                                                              nullptr, &memory),
                      0);
            EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing of it reaches the disk";
            std::map<std::string, std::string> written;
            for (const QString &name : QDir(out.path()).entryList(QDir::Files | QDir::Hidden))
                if (!name.endsWith(QLatin1String(".log"))) {
                    QFile file(out.filePath(name));
                    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                    written[name.toStdString()] = file.readAll().toStdString();
                }
            std::map<std::string, std::string> held;
            const std::string prefix = folder.toStdString() + "/";
            // A wave's frames stay in the bank as its tail: what is held in
            // memory is the rest.
            std::size_t heldBytes = 0, tails = 0;
            // In no order, the same paths.
            std::vector<std::string> inNoOrder = memory.pathsInNoOrder(prefix);
            std::sort(inNoOrder.begin(), inNoOrder.end());
            EXPECT_EQ(inNoOrder, memory.paths(prefix));
            for (const std::string &path : memory.paths(prefix)) {
                ASSERT_TRUE(memory.whole(path, held[path.substr(prefix.size())]));
                const char *data = nullptr;
                std::size_t size = 0;
                Importers::sf2_Tail tail;
                ASSERT_TRUE(memory.find(path, &data, &size, &tail));
                EXPECT_FALSE(memory.find(path, &data, &size) && tail.source) << "a tail is found only by who takes it";
                heldBytes += size;
                tails += tail.source ? 1 : 0;
                // Voices are held whole; every other file is a wave.
                EXPECT_EQ(tail.source == nullptr, QString::fromStdString(path).endsWith(QLatin1String(".uvf")))
                    << path;
            }
            EXPECT_GT(written.size(), 20u);
            EXPECT_GT(tails, 0u);
            EXPECT_TRUE(held == written) << held.size() << " held, " << written.size() << " written";
            EXPECT_EQ(memory.bytes(), heldBytes);
            EXPECT_EQ(inMemory.messages, onDisk.messages);
        }
    }
    qunsetenv("OMBREL_IMPORT_THREADS");
    QStandardPaths::setTestModeEnabled(false);
}

// A file held in memory holds what was written, however it came: nothing,
// one byte, many small writes, one large one, more or fewer bytes than the
// writer expected.
TEST(Sf2ppf, AFileHeldInMemoryHoldsWhatWasWritten)
{
    const struct {
        std::size_t bytes;
        std::size_t piece;
        std::size_t expected;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {5000, 7, 0}, {300000, 300000, 0}, {300000, 4096, 300000},
                 {300000, 1000, 1000}, {1000, 1000, 1u << 20}};
    Importers::sf2_MemoryFiles memory;
    for (const auto &c : cases) {
        const std::string path = "bank/" + std::to_string(c.bytes) + "-" + std::to_string(c.piece) + "-" +
                                 std::to_string(c.expected);
        SCOPED_TRACE(path);
        std::string bytes(c.bytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31 + i / 251);
        std::FILE *file = memory.create(path, true);
        ASSERT_NE(nullptr, file);
        if (c.expected)
            memory.expect(file, c.expected);
        for (std::size_t at = 0; at < bytes.size(); at += c.piece) {
            const std::size_t n = std::min(c.piece, bytes.size() - at);
            ASSERT_EQ(n, std::fwrite(bytes.data() + at, 1, n, file));
        }
        EXPECT_EQ(nullptr, memory.create(path, true)) << "an open file is not made twice";
        ASSERT_TRUE(memory.close(path, file));
        const char *data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(memory.find(path, &data, &size));
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(bytes, std::string(data, size));
    }
    std::size_t total = 0;
    for (const auto &c : cases)
        total += c.bytes;
    EXPECT_EQ(total, memory.bytes());
}

// A tail of the file written at `path` with `bytes` (none when it cannot be
// written or opened): the caller sets where it lies.
Importers::sf2_Tail tailOfNewFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return Importers::sf2_Tail();
    file.close();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    Importers::sf2_Tail tail;
    if (fd >= 0)
        tail.source = std::make_shared<const Importers::sf2_Tail::Source>(fd);
    return tail;
}

// A file put whole with its tail is the file its steps make (create, write,
// endWith, close), and is refused where create() would refuse it, or
// without a tail, leaving what was there.
TEST(Sf2ppf, AFilePutWholeIsTheOneItsStepsMake)
{
    QTemporaryDir dir;
    std::string frames(64, '\0');
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i] = char(i * 7 + 1);
    Importers::sf2_Tail tail = tailOfNewFile(dir.filePath(QStringLiteral("frames")), frames);
    ASSERT_TRUE(tail.source);
    tail.at = 8;
    tail.size = 40;
    const std::string head = "head of the file";
    Importers::sf2_MemoryFiles memory;
    std::FILE *stepped = memory.create("bank/stepped", true);
    ASSERT_NE(nullptr, stepped);
    ASSERT_EQ(head.size(), std::fwrite(head.data(), 1, head.size(), stepped));
    ASSERT_TRUE(memory.endWith(stepped, tail));
    ASSERT_TRUE(memory.close("bank/stepped", stepped));
    std::string expected;
    ASSERT_TRUE(memory.whole("bank/stepped", expected));
    ASSERT_EQ(expected.size(), head.size() + 40);
    for (const std::string &put : {std::string(), head}) {
        SCOPED_TRACE(put.size());
        const std::string path = "bank/put" + std::to_string(put.size());
        ASSERT_TRUE(memory.putWithTail(path, true, put.data(), put.size(), tail));
        std::string whole;
        ASSERT_TRUE(memory.whole(path, whole));
        EXPECT_EQ(whole, expected.substr(head.size() - put.size()));
        const char *data = nullptr;
        std::size_t size = 0;
        Importers::sf2_Tail found;
        EXPECT_FALSE(memory.find(path, &data, &size)) << "a tail is found only by who takes it";
        ASSERT_TRUE(memory.find(path, &data, &size, &found));
        EXPECT_EQ(std::string(data, size), put);
        EXPECT_EQ(found.at, tail.at);
        EXPECT_EQ(found.size, tail.size);
        EXPECT_NE(nullptr, memory.room(path, Importers::sf2_MemoryFiles::kRoom)) << "room is lent before it";
    }
    EXPECT_EQ(memory.bytes(), 2 * head.size());

    // Refused where a file is there or being written (exclusive), or without
    // a tail; replacing one where not exclusive.
    EXPECT_FALSE(memory.putWithTail("bank/stepped", true, "x", 1, tail));
    std::FILE *open = memory.create("bank/open", true);
    ASSERT_NE(nullptr, open);
    EXPECT_FALSE(memory.putWithTail("bank/open", true, "x", 1, tail));
    EXPECT_FALSE(memory.putWithTail("bank/none", false, "x", 1, Importers::sf2_Tail()));
    EXPECT_FALSE(memory.exists("bank/none"));
    ASSERT_TRUE(memory.close("bank/open", open));
    ASSERT_TRUE(memory.putWithTail("bank/stepped", false, "x", 1, tail));
    std::string replaced;
    ASSERT_TRUE(memory.whole("bank/stepped", replaced));
    EXPECT_EQ(replaced, "x" + expected.substr(head.size()));
    EXPECT_EQ(memory.bytes(), head.size() + 1);
}

// A tail reads the frames of its range of the file, each frame's bytes
// swapped, from any even offset; what lies outside its range, or past the
// file's end, is refused, never read as something else.
TEST(Sf2ppf, ATailReadsItsFramesSwappedAndRefusesWhatItLacks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frames"));
    std::string bytes(110, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 1);
    Importers::sf2_Tail tail = tailOfNewFile(path, bytes);
    ASSERT_TRUE(tail.source);
    tail.at = 10;
    // The last frames of the range lie past the file's end.
    tail.size = 120;
    const struct {
        std::uint64_t offset;
        std::size_t bytes;
        bool read;
    } cases[] = {{0, 100, true}, {2, 50, true}, {98, 2, true}, {100, 0, true}, {0, 0, true},
                 {100, 2, false}, {0, 102, false}, {118, 2, false}, {0, 121, false}, {121, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.bytes));
        std::string got(c.bytes, '?');
        ASSERT_EQ(tail.read(c.offset, &got[0], c.bytes), c.read);
        if (!c.read)
            continue;
        std::string swapped = bytes.substr(std::size_t(tail.at + c.offset), c.bytes);
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        EXPECT_EQ(got, swapped);
    }
    EXPECT_FALSE(Importers::sf2_Tail().read(0, nullptr, 0)) << "a tail with no file reads nothing";
}

// Every frame's two bytes swap, and nothing past the frames moves, for
// every length up to a few blocks of the widest step and from any place in
// memory.
TEST(Sf2ppf, FramesSwapWhateverTheirLengthAndPlace)
{
    std::string bytes(300, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 11 + 3);
    for (std::size_t from = 0; from < 4; ++from) {
        for (std::size_t length = 0; length + from + 2 <= bytes.size(); length += 2) {
            std::string swapped = bytes;
            Importers::sf2_SwapFrames(reinterpret_cast<std::uint8_t *>(&swapped[from]), length);
            std::string expected = bytes;
            for (std::size_t i = from; i + 1 < from + length; i += 2)
                std::swap(expected[i], expected[i + 1]);
            ASSERT_EQ(expected, swapped) << "from " << from << ", " << length << " bytes";
        }
    }
}

// A bank's file cut short, or grown, after its frames were found still
// reads as what it holds: the frames it lacks are refused, never made up;
// the ones it still has or has gained are read, swapped.
TEST(Sf2ppf, ATailOfABankCutOrGrownReadsWhatTheFileHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frames"));
    const std::size_t pageBytes = std::size_t(::sysconf(_SC_PAGESIZE));
    std::string bytes(6 * pageBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13 + 5);
    Importers::sf2_Tail tail = tailOfNewFile(path, bytes);
    ASSERT_TRUE(tail.source);
    tail.at = 0;
    tail.size = 8 * pageBytes;
    const auto swappedAt = [](const std::string &of, std::size_t at, std::size_t n) {
        std::string swapped = of.substr(at, n);
        for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        return swapped;
    };
    const auto readsAs = [&tail](std::uint64_t offset, std::size_t n, const std::string &expected) {
        std::string got(n, '?');
        if (!tail.read(offset, &got[0], n))
            return ::testing::AssertionFailure() << "refused " << offset << "+" << n;
        if (got != expected)
            return ::testing::AssertionFailure() << "other bytes at " << offset << "+" << n;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(readsAs(0, bytes.size(), swappedAt(bytes, 0, bytes.size())));
    ASSERT_EQ(0, ::truncate(QFile::encodeName(path).constData(), off_t(2 * pageBytes + 6)));
    EXPECT_TRUE(readsAs(2, 2 * pageBytes, swappedAt(bytes, 2, 2 * pageBytes))) << "the part still held";
    std::string got(2 * pageBytes, '?');
    EXPECT_FALSE(tail.read(pageBytes, &got[0], 2 * pageBytes)) << "frames past the new end";
    EXPECT_FALSE(tail.read(4 * pageBytes, &got[0], 2)) << "a frame past the new end";
    // Grown past where it first ended: the new frames are read too.
    std::string grown = bytes.substr(0, 2 * pageBytes + 6) + std::string(6 * pageBytes - 6, '\x3c');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(qint64(grown.size()), file.write(grown.data(), qint64(grown.size())));
    }
    EXPECT_TRUE(readsAs(0, grown.size(), swappedAt(grown, 0, grown.size())));
}

// A range of a tail reads as the bank's frames, each frame's two bytes
// swapped (byte k of the tail is the file's byte at + (k ^ 1)), wherever it
// is read from and however it is cut: by the tail's reader in blocks of a
// few bytes or of its own size, and by a stream over bytes in memory and
// the range, through seeks and reads that cross the edges of blocks and
// frames and start or end on odd bytes. A byte the bank's file lacks is
// never given; all of a range the file holds is.
TEST(Sf2ppf, ATailsRangeReadsAsTheBanksFramesSwappedWhereverItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bank"));
    constexpr std::uint64_t B = Importers::sf2_TailReader::kBlock;
    std::string bytes(std::size_t(3 * B + 1000), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 251 + 1);
    Importers::sf2_Tail tail = tailOfNewFile(path, bytes);
    ASSERT_TRUE(tail.source);
    tail.at = 10;
    // The file holds the tail's bytes up to `inFile`; the tail's last 40
    // lie past its end (a bank cut short).
    const std::uint64_t inFile = bytes.size() - tail.at;
    tail.size = inFile + 40;
    const auto expected = [&](std::uint64_t k) { return bytes[std::size_t(tail.at + (k ^ 1))]; };

    struct Read {
        std::uint64_t offset;
        std::uint64_t count;
    };
    const struct {
        std::uint64_t from, length;
        std::vector<Read> reads;
    } cases[] = {
        {0, 3 * B, {{0, 3 * B}, {B - 1, 2}, {0, 1}}},
        {1, 2 * B, {{B - 3, 7}, {0, 5}, {2 * B - 1, 1}, {B - 2, B + 2}}},
        {B - 1, B + 2, {{0, B + 2}, {1, 1}, {B, 2}}},
        {3, 10, {{5, 5}, {0, 3}, {9, 1}, {0, 10}}},
        {7, 0, {{0, 0}}},
        {inFile - 2 * B - 7, 2 * B + 7, {{2 * B - 1, 8}, {0, 2 * B + 7}}},
        {inFile - 100, 140, {{0, 50}, {90, 10}, {99, 2}, {100, 40}, {0, 140}}},
        {inFile - 7, 9, {{0, 7}, {6, 2}, {8, 1}}},
        {inFile, 40, {{0, 1}, {39, 1}}},
    };
    for (const auto &c : cases) {
        // The range's bytes the file holds, frames and all.
        const bool rangeInFile = c.from + c.length <= inFile;
        for (const std::size_t block : {std::size_t(8), std::size_t(B), std::size_t(0)}) {
            SCOPED_TRACE(std::to_string(c.from) + "+" + std::to_string(c.length) + " block " +
                         (block ? std::to_string(block) : std::string("of a stream")));
            Importers::sf2_TailReader reader(block ? block : B);
            reader.assign(tail, c.from, c.length);
            EXPECT_EQ(reader.size(), c.length);
            // Through a stream, the range follows five bytes in memory.
            const std::string head = "head.";
            Application::PackFile::RangeBuf buffer(
                {{head.data(), head.size(), Importers::sf2_Tail(), 0}, {nullptr, std::size_t(c.length), tail, c.from}});
            std::istream stream(&buffer);
            for (const Read &r : c.reads) {
                SCOPED_TRACE(std::to_string(r.offset) + "+" + std::to_string(r.count));
                std::string got(std::size_t(r.count), '?');
                bool read = true;
                if (block) {
                    for (std::uint64_t done = 0; read && done < r.count;) {
                        char *at = nullptr;
                        char *end = nullptr;
                        read = reader.bytesAt(r.offset + done, &at, &end);
                        if (!read)
                            break;
                        ASSERT_LT(at, end);
                        const std::size_t n = std::size_t(std::min<std::uint64_t>(std::uint64_t(end - at), r.count - done));
                        std::memcpy(&got[std::size_t(done)], at, n);
                        done += n;
                    }
                } else {
                    stream.clear();
                    ASSERT_TRUE(stream.seekg(std::streamoff(head.size() + r.offset))) << "a seek reads nothing";
                    read = bool(stream.read(&got[0], std::streamsize(r.count)));
                    if (read) {
                        EXPECT_EQ(std::uint64_t(stream.tellg()), head.size() + r.offset + r.count);
                    }
                }
                const std::uint64_t firstK = c.from + r.offset;
                const bool asksPastTheFile = r.count > 0 && firstK + r.count > inFile;
                if (asksPastTheFile) {
                    EXPECT_FALSE(read) << "bytes the file lacks are refused";
                    continue;
                }
                if (rangeInFile) {
                    EXPECT_TRUE(read);
                }
                if (!read)
                    continue;
                std::string want;
                for (std::uint64_t k = firstK; k < firstK + r.count; ++k)
                    want += expected(k);
                EXPECT_TRUE(got == want);
            }
            if (!block) {
                // The stream reads the bytes in memory, then the range, to
                // the range's end or the first byte the file lacks.
                stream.clear();
                ASSERT_TRUE(stream.seekg(0));
                const std::string all{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
                std::string want = head;
                for (std::uint64_t k = c.from; k < c.from + c.length && (rangeInFile || k < inFile); ++k)
                    want += expected(k);
                if (rangeInFile) {
                    EXPECT_TRUE(all == want);
                } else {
                    EXPECT_TRUE(all.size() <= want.size() && want.compare(0, all.size(), all) == 0)
                        << all.size() << " of " << want.size() << " in the file";
                }
            }
        }
    }

    // A seek into the range reads nothing: a file cut after the seek is
    // found short when the bytes are read, and read whole again once the
    // file is whole.
    Application::PackFile::RangeBuf buffer({{nullptr, std::size_t(inFile), tail, 0}});
    std::istream stream(&buffer);
    ASSERT_TRUE(stream.seekg(std::streamoff(2 * B + 1)));
    ASSERT_TRUE(QFile::resize(path, qint64(tail.at + 2 * B)));
    char byte = 0;
    EXPECT_FALSE(stream.read(&byte, 1)) << "the bytes were read on the seek";
    ASSERT_TRUE(tailOfNewFile(path, bytes).source);
    stream.clear();
    ASSERT_TRUE(stream.seekg(std::streamoff(2 * B + 1)));
    ASSERT_TRUE(stream.read(&byte, 1));
    EXPECT_EQ(byte, expected(2 * B + 1));
}

// Room lent at the end of a file held in memory follows what its stream
// held and is followed by what it writes next; files on the disk, and
// streams the files did not make, lend none.
TEST(Sf2ppf, RoomLentAtAFilesEndFollowsItsStream)
{
    const struct {
        std::size_t head, room, tail, expected;
    } cases[] = {{0, 1, 0, 0}, {5, 3, 7, 0}, {100, 300000, 0, 0}, {4096, 70000, 9000, 4096 + 70000},
                 {10, 0, 10, 0}, {0, 0, 0, 0}};
    Importers::sf2_MemoryFiles memory;
    for (const auto &c : cases) {
        const std::string path = "bank/" + std::to_string(c.head) + "-" + std::to_string(c.room) + "-" +
                                 std::to_string(c.tail) + "-" + std::to_string(c.expected);
        SCOPED_TRACE(path);
        std::string bytes(c.head + c.room + c.tail, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 131 + i / 509);
        std::FILE *file = memory.create(path, true);
        ASSERT_NE(nullptr, file);
        if (c.expected)
            memory.expect(file, c.expected);
        ASSERT_EQ(c.head, std::fwrite(bytes.data(), 1, c.head, file));
        // No room asked (room 0) may be answered either way.
        char *room = memory.extend(file, c.room);
        if (c.room) {
            ASSERT_NE(nullptr, room);
            std::memcpy(room, bytes.data() + c.head, c.room);
        }
        ASSERT_EQ(c.tail, std::fwrite(bytes.data() + c.head + c.room, 1, c.tail, file));
        ASSERT_TRUE(memory.close(path, file));
        const char *data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(memory.find(path, &data, &size));
        EXPECT_EQ(bytes, std::string(data, size));
    }

    QTemporaryDir dir;
    const std::string onDisk = dir.filePath(QStringLiteral("wave")).toStdString();
    Importers::sf2_Files &disk = Importers::sf2_DiskFiles();
    std::FILE *file = disk.create(onDisk, true);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(nullptr, disk.extend(file, 16));
    EXPECT_TRUE(disk.close(onDisk, file));
    std::FILE *foreign = std::tmpfile();
    ASSERT_NE(nullptr, foreign);
    EXPECT_EQ(nullptr, memory.extend(foreign, 16));
    std::fclose(foreign);
}

// The import packs a bank in its own process: the pack file it reads is
// the one the converter program writes for the same converted folder (its
// voices in the library's layout), byte for byte, and it comes with every
// voice the packing found, each handed out once.
TEST(Sf2ppf, TheImportPacksTheBankAsTheConverterDoes)
{
    QStandardPaths::setTestModeEnabled(true);
    Application::VsfFacade::startUp();
    const QString before = Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    QTemporaryDir dir;
    const QStringList banks = packedBanks(dir);
    for (const QString &bank : banks) {
        SCOPED_TRACE(bank.toStdString());
        QTemporaryDir out;
        const QString pack = out.filePath(QFileInfo(bank).completeBaseName() + QStringLiteral(".ppf"));
        // The import converts its voices in the library's layout; the
        // converter program packs that folder.
        Recorder converting;
        const QString folder = out.filePath(QStringLiteral("converted"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(Application::UVxConverter::sf2ToFolder(bank, 3, folder, converting, nullptr, nullptr, true), 0);
        QProcess packing;
        packing.start(QStringLiteral(VORCAST_EXECUTABLE), {QStringLiteral("/p"), folder, pack});
        ASSERT_TRUE(packing.waitForFinished(120000));
        ASSERT_EQ(packing.exitCode(), 0);
        QFile file(pack);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray expected = file.readAll();

        Recorder importing;
        const Application::PackFile::Importer::Source source =
            Application::PackFile::Importer::buildSource(bank, 3, importing);
        EXPECT_EQ(std::get<0>(std::get<1>(source)), 0);
        const std::shared_ptr<std::istream> &in = std::get<0>(source);
        ASSERT_TRUE(in);
        const std::string bytes{std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()};
        EXPECT_GT(bytes.size(), 10000u);
        EXPECT_TRUE(QByteArray::fromStdString(bytes) == expected) << "the pack differs from the converter's";

        // One voice per voice item, by its key; none a second time.
        auto *made = dynamic_cast<Application::PackFile::MadePack *>(in.get());
        ASSERT_NE(made, nullptr);
        // Laid out where the converted files are held, not copied into one
        // piece.
        made->clear();
        made->seekg(0);
        std::shared_ptr<const void> owner;
        EXPECT_EQ(made->takeHeld(bytes.size(), owner), nullptr);
        int voices = 0;
        for (int at = expected.indexOf("EUID"); at >= 0; at = expected.indexOf("EUID", at + 4)) {
            const int length = int(static_cast<unsigned char>(expected[at + 7]));
            const std::string key = expected.mid(at + 8, length).toStdString();
            if (key.size() < 4 || key.compare(key.size() - 4, 4, ".uvf") != 0)
                continue;
            ++voices;
            EXPECT_TRUE(made->takeVoice(key)) << key;
            EXPECT_FALSE(made->takeVoice(key)) << key;
        }
        EXPECT_GT(voices, 10);
    }
    Application::UVxConverter::setProgram(before);
    QStandardPaths::setTestModeEnabled(false);
}

// A pack file laid out where the converted files are held in memory holds
// the bytes write() makes of the same folder, each item's bytes where the
// conversion left them (none copied); the stream over it seeks anywhere,
// reads across the ranges, and hands out in place only bytes that lie in
// one range.
TEST(Sf2ppf, APackLaidOutInMemoryIsTheOneWritten)
{
    QStandardPaths::setTestModeEnabled(true);
    Application::VsfFacade::startUp();
    QTemporaryDir dir;
    for (const QString &bank : packedBanks(dir)) {
        SCOPED_TRACE(bank.toStdString());
        Recorder progress;
        Importers::sf2_MemoryFiles memory;
        ASSERT_EQ(Application::SoundFontImporter::convert(bank, QStringLiteral("bank"), dir.filePath("log.txt"), 3,
                                                          progress, nullptr, &memory),
                  0);
        Application::PackFile::FolderPack packed;
        QStringList warnings;
        ASSERT_TRUE(packed.read(QStringLiteral("bank"), nullptr, Application::PackFile::FolderPack::readVoice,
                                warnings, false, &memory));
        QByteArray written;
        QBuffer buffer(&written);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(packed.write(buffer, "Title"));
        // The length told before the pack file is made is its own.
        EXPECT_EQ(packed.size("Title"), qint64(written.size()));
        int items = 0;
        std::vector<Application::PackFile::FolderPack::Range> ranges;
        QByteArray owned;
        ASSERT_TRUE(packed.lay(memory, "Title", [&items] { return ++items > 0; }, ranges, owned));
        EXPECT_EQ(std::size_t(items), packed.count());
        std::string laid;
        for (const auto &range : ranges) {
            if (range.tail.source) {
                std::string tail(range.size, '\0');
                ASSERT_TRUE(range.tail.read(0, &tail[0], tail.size()));
                laid += tail;
            } else {
                laid.append(range.data, range.size);
            }
        }
        EXPECT_TRUE(laid == written.toStdString()) << laid.size() << " laid, " << written.size() << " written";
        // Every converted file's bytes held in memory end a range, where
        // they are held; a tail follows them as a range of its own.
        std::size_t inPlace = 0;
        for (const std::string &path : memory.paths("bank/")) {
            const char *data = nullptr;
            std::size_t size = 0;
            Importers::sf2_Tail tail;
            ASSERT_TRUE(memory.find(path, &data, &size, &tail));
            for (std::size_t i = 0; i < ranges.size(); ++i)
                if (ranges[i].data && ranges[i].data + ranges[i].size == data + size && ranges[i].size > size) {
                    ++inPlace;
                    const bool followed = i + 1 < ranges.size() && ranges[i + 1].tail.source == tail.source &&
                                          ranges[i + 1].tail.at == tail.at && ranges[i + 1].size == tail.size;
                    EXPECT_EQ(bool(tail.source), followed) << path;
                }
        }
        EXPECT_EQ(inPlace, packed.count());

        Application::PackFile::MadePack made(ranges, std::make_shared<int>(0), {});
        const std::string read{std::istreambuf_iterator<char>(made), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(read == laid);
        // Seeks from every side, and reads across a range's end.
        const std::size_t second = ranges[0].size + ranges[1].size;
        for (const std::size_t at : {std::size_t(0), ranges[0].size - 1, second - 3, laid.size() / 2, laid.size() - 5}) {
            made.clear();
            ASSERT_TRUE(made.seekg(std::streamoff(at))) << at;
            EXPECT_EQ(std::size_t(made.tellg()), at);
            char bytes[5] = {};
            ASSERT_TRUE(made.read(bytes, 5)) << at;
            EXPECT_EQ(std::string(bytes, 5), laid.substr(at, 5)) << at;
            EXPECT_EQ(std::size_t(made.tellg()), at + 5);
        }
        made.clear();
        made.seekg(-4, std::ios_base::end);
        EXPECT_EQ(std::size_t(made.tellg()), laid.size() - 4);
        made.seekg(2, std::ios_base::cur);
        EXPECT_EQ(std::size_t(made.tellg()), laid.size() - 2);
        // In place: the bytes of one range, not those across two.
        std::shared_ptr<const void> owner;
        made.seekg(std::streamoff(ranges[0].size + 8));
        EXPECT_EQ(made.takeHeld(ranges[1].size - 8, owner), ranges[1].data + 8);
        EXPECT_NE(owner, nullptr);
        EXPECT_EQ(std::size_t(made.tellg()), second);
        made.seekg(std::streamoff(second - 2));
        EXPECT_EQ(made.takeHeld(4, owner), nullptr);
        EXPECT_EQ(made.takeHeld(laid.size(), owner), nullptr);
    }
    QStandardPaths::setTestModeEnabled(false);
}

// A pack file laid over the converted files on the disk (a bank too large
// to hold in memory) holds the bytes write() makes of the same folder; the
// stream over it seeks anywhere, reads across its pieces in small steps and
// in long reads, and ends where a file can no longer be read.
TEST(Sf2ppf, APackLaidOverTheFilesOnTheDiskIsTheOneWritten)
{
    QStandardPaths::setTestModeEnabled(true);
    Application::VsfFacade::startUp();
    QTemporaryDir dir;
    for (const QString &bank : packedBanks(dir)) {
        SCOPED_TRACE(bank.toStdString());
        QTemporaryDir out;
        const QString folder = out.filePath(QStringLiteral("bank"));
        ASSERT_TRUE(QDir().mkpath(folder));
        Recorder progress;
        ASSERT_EQ(Application::SoundFontImporter::convert(bank, folder, dir.filePath("log.txt"), 3, progress), 0);
        Application::PackFile::FolderPack packed;
        QStringList warnings;
        ASSERT_TRUE(packed.read(folder, nullptr, Application::PackFile::FolderPack::readVoice, warnings, true));
        QByteArray written;
        QBuffer buffer(&written);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(packed.write(buffer, "Title"));
        int items = 0;
        std::vector<Application::PackFile::FolderPack::Piece> pieces;
        QByteArray owned;
        ASSERT_TRUE(packed.layOver("Title", [&items] { return ++items > 0; }, pieces, owned));
        EXPECT_EQ(std::size_t(items), packed.count());
        // Only the heads are held; the items' bytes stay in their files.
        EXPECT_LT(owned.size(), written.size() / 4);
        const std::string whole = written.toStdString();
        const auto made = [&] {
            return std::make_unique<Application::PackFile::MadePack>(pieces, owned, std::make_shared<int>(0),
                                                                     Application::PackFile::MadePack::Voices());
        };
        {
            const auto stream = made();
            const std::string read{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
            EXPECT_TRUE(read == whole) << read.size() << " read, " << whole.size() << " written";
        }
        {
            // Long reads, each more than a block, from a few places.
            const auto stream = made();
            for (const std::size_t at : {std::size_t(0), std::size_t(3), whole.size() / 3, whole.size() - 70000}) {
                stream->clear();
                ASSERT_TRUE(stream->seekg(std::streamoff(at))) << at;
                std::string bytes(std::min<std::size_t>(200000, whole.size() - at), '\0');
                ASSERT_TRUE(stream->read(&bytes[0], std::streamsize(bytes.size()))) << at;
                EXPECT_TRUE(bytes == whole.substr(at, bytes.size())) << at;
                EXPECT_EQ(std::size_t(stream->tellg()), at + bytes.size());
            }
            // Seeks from every side, and small reads.
            for (const std::size_t at : {std::size_t(1), std::size_t(owned.size()), whole.size() / 2, whole.size() - 5}) {
                stream->clear();
                ASSERT_TRUE(stream->seekg(std::streamoff(at))) << at;
                EXPECT_EQ(std::size_t(stream->tellg()), at);
                char bytes[5] = {};
                ASSERT_TRUE(stream->read(bytes, 5)) << at;
                EXPECT_EQ(std::string(bytes, 5), whole.substr(at, 5)) << at;
            }
            stream->clear();
            stream->seekg(-4, std::ios_base::end);
            EXPECT_EQ(std::size_t(stream->tellg()), whole.size() - 4);
            stream->seekg(2, std::ios_base::cur);
            EXPECT_EQ(std::size_t(stream->tellg()), whole.size() - 2);
            std::shared_ptr<const void> owner;
            stream->seekg(0);
            EXPECT_EQ(stream->takeHeld(8, owner), nullptr);
        }
        // A file gone: the stream ends where its bytes would start.
        const auto gone = std::find_if(pieces.begin(), pieces.end(), [](const auto &piece) {
            return !piece.path.isEmpty() && piece.size > 0;
        });
        ASSERT_NE(gone, pieces.end());
        std::size_t before = 0;
        for (auto piece = pieces.begin(); piece != gone; ++piece)
            before += piece->size;
        ASSERT_TRUE(QFile::remove(gone->path));
        const auto stream = made();
        const std::string read{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
        EXPECT_EQ(read.size(), before);
        EXPECT_TRUE(read == whole.substr(0, before));
    }
    QStandardPaths::setTestModeEnabled(false);
}

// The pack file the converter program writes is a temporary file the
// import reads at once: the driver tells the program so, and the program
// does not sync it to the disk.
TEST(Sf2ppf, TheConverterIsToldItsOutputIsTemporary)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("Vorcast"));
    writeBytes(program.toStdString(), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n"
                                      "echo result=0\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString before = Application::UVxConverter::setProgram(program);
    const QString bank = dir.filePath(QStringLiteral("Many.sf2"));
    manyPresets().write(bank.toStdString());
    Recorder progress;
    const QString pack = dir.filePath(QStringLiteral("Many.ppf"));
    EXPECT_EQ(Application::UVxConverter::sf2ppf(bank, 0, pack, progress), 0);
    QFile arguments(dir.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    const QStringList words = QString::fromUtf8(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), 4) << words.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(words[0], QStringLiteral("/p"));
    EXPECT_EQ(words[2], pack);
    EXPECT_EQ(words[3], QStringLiteral("/nosync"));
    Application::UVxConverter::setProgram(before);
    QStandardPaths::setTestModeEnabled(false);
}

TEST(Sf2ppf, TheBankBecomesAPackFileAndAFailureKeepsItsLog)
{
    const QString path = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    // Without a facade the importer's log goes to the application's data
    // folder, which the test mode moves out of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    const QDir logs(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    const QString before = Application::UVxConverter::setProgram(QStringLiteral(VORCAST_EXECUTABLE));
    QTemporaryDir out;
    Recorder progress;
    const QString pack = out.filePath(QStringLiteral("TimGM6mb.ppf"));
    EXPECT_EQ(Application::UVxConverter::sf2ppf(path, 3, pack, progress), 0);
    EXPECT_GT(QFileInfo(pack).size(), 1000000);
    EXPECT_FALSE(logs.exists(QStringLiteral("log_TimGM6mb.sf2.txt"))) << "a successful import leaves no log";

    // A bank the importer refuses keeps its log and runs no converter.
    const QString broken = out.filePath(QStringLiteral("broken.sf2"));
    writeBytes(broken.toStdString(), std::string("RIFF\4\0\0\0sfbk", 12));
    EXPECT_EQ(Application::UVxConverter::sf2ppf(broken, 3, out.filePath("broken.ppf"), progress), 10);
    EXPECT_FALSE(QFileInfo::exists(out.filePath("broken.ppf")));
    QFile log(logs.filePath(QStringLiteral("log_broken.sf2.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("sf2_CheckStructure error.\n"));
    log.remove();
    Application::UVxConverter::setProgram(before);
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
