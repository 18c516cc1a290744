// A SoundFont bank with one damaged preset or sample: the import takes every
// other preset, zone and sample, and names what it leaves out or changes,
// and why, on a warning line; its result line adds up to what the library
// holds (voices + skipped = presets, voices = the voices stored), every
// stored wave is played by a stored voice and none has a sample rate of 0
// or 1. A sample the bank does not hold (a ROM sample) stops the import
// with a reason that names it, and nothing is stored.

#include "ConsoleFixture.h"
#include "application/converter/UVxConverter.h"
#include "application/root/DataModelRoot.h"
#include "application/voice/VoiceKeywords.h"
#include "wave-tools/WaveCodec.h"
#include "support/BankSamples.h"
#include "support/SineBank.h"

#include <QDirIterator>
#include <QFileInfo>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using ImportersTest::Bank;

class DamagedBank : public ConsoleTest::Console {
protected:
    DamagedBank()
    {
        // The voice types and the wave codec, as the program sets them up.
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
        m_program = Application::UVxConverter::setProgram(
            QFileInfo(QStringLiteral(OMBREL_EXECUTABLE)).absoluteDir().filePath(QStringLiteral("Vorcast")));
    }
    ~DamagedBank() override { Application::UVxConverter::setProgram(m_program); }

    // What the library holds: its voice files' text and its waves' bytes,
    // from every pack's folder (the records that start with "." are the
    // store's own).
    struct Stored {
        std::vector<QByteArray> voices;
        std::vector<std::pair<QString, QByteArray>> waves;  // by file name
    };
    Stored stored() const
    {
        Stored out;
        QDirIterator it(QDir(profile()).filePath(QStringLiteral("Packs")), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName().startsWith(QLatin1Char('.')))
                continue;
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            if (bytes.startsWith("FORM"))
                out.waves.emplace_back(it.fileName(), bytes);
            else
                out.voices.push_back(bytes);
        }
        return out;
    }

    QString m_program;
};

// The sample rate a stored wave file declares (its COMM chunk's 80-bit
// rate, whole hertz).
double rateOf(const QByteArray &wave)
{
    const int comm = wave.indexOf("COMM");
    if (comm < 0 || wave.size() < comm + 8 + 18)
        return -1;
    const auto *r = reinterpret_cast<const unsigned char *>(wave.constData() + comm + 8 + 8);
    const int exponent = ((r[0] & 0x7F) << 8 | r[1]) - 16383;
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = mantissa << 8 | r[i];
    return std::ldexp(double(mantissa), exponent - 63);
}

// Three presets, each playing a sine of its own, with preset or sample 1
// damaged by the case.
struct Case {
    const char *name;
    std::function<void(Bank &)> damage;
    // The warning lines, in order, and the last line ("" when the import
    // is refused: then `failure` is its reason).
    std::vector<std::string> warnings;
    std::string done;
    std::string failure;
    // The stored voice the damaged preset becomes (empty: none is looked
    // for).
    std::string storedName;
};

TEST_F(DamagedBank, EachDamageIsNamedAndTheFiguresAreWhatTheLibraryHolds)
{
    const Case cases[] = {
        {"empty-name", [](Bank &b) { b.presets[1].name = std::string(20, '\0'); },
         {"preset #1 (bank 0, program 1) has no name: it is imported as \"Preset 0_1\""},
         "voices=3 skipped=0 zones=3/3", "", "Preset 0_1"},
        {"spaces-name", [](Bank &b) { b.presets[1].name = "      "; },
         {"preset #1 (bank 0, program 1) has no name: it is imported as \"Preset 0_1\""},
         "voices=3 skipped=0 zones=3/3", "", "Preset 0_1"},
        {"rate-0", [](Bank &b) { b.samples[1].rate = 0; },
         {"sample \"Wave 1\" (#1) has a sample rate of 0: it is left out, with the zones that play it",
          "preset \"Preset 1\": 0/1 zones converted (1 with no usable sample)"},
         "voices=3 skipped=0 zones=2/3", "", "Preset 1"},
        {"zero-length", [](Bank &b) { b.samples[1].end = b.samples[1].start; },
         {"sample \"Wave 1\" (#1) holds no frames of the bank's sample data: it is left out, with the zones that "
          "play it",
          "preset \"Preset 1\": 0/1 zones converted (1 with no usable sample)"},
         "voices=3 skipped=0 zones=2/3", "", "Preset 1"},
        {"sample-past-the-end", [](Bank &b) { b.instruments[1].zones[0].gens[0].amount = 40; },
         {"preset \"Preset 1\": 0/1 zones converted (1 with no usable sample)", "sample \"Wave 1\" (#1) is played by no voice the import stored: it is left out"},
         "voices=3 skipped=0 zones=2/3", "", "Preset 1"},
        {"program-128", [](Bank &b) { b.presets[1].preset = 128; },
         {"preset \"Preset 1\" (bank 0, program 128) was skipped: no voice takes a program number above 127",
          "sample \"Wave 1\" (#1) is played by no voice the import stored: it is left out"},
         "voices=2 skipped=1 zones=2/2", "", ""},
        {"bank-300", [](Bank &b) { b.presets[1].bank = 300; },
         {"preset \"Preset 1\" (bank 300, program 1) was skipped: no voice takes a bank number above 255",
          "sample \"Wave 1\" (#1) is played by no voice the import stored: it is left out"},
         "voices=2 skipped=1 zones=2/2", "", ""},
        {"129-programs",
         [](Bank &b) {
             b = ConsoleTest::sineBank("Damaged", 129);
             b.presets[128].bank = 1;
             b.presets[128].preset = 0;
         },
         {"preset \"Preset 128\" (bank 1, program 0) was skipped: no normal program number is left",
          "sample \"Wave 128\" (#128) is played by no voice the import stored: it is left out"},
         "voices=128 skipped=1 zones=128/128", "", ""},
        // Names cleaned: each change is told with the bank's own name.
        {"name-of-forbidden-characters", [](Bank &b) { b.presets[1].name = "A/B:C"; },
         {"preset \"A/B:C\" (bank 0, program 1) is named \"A_B_C\": \"/\" and \":\" become \"_\""},
         "voices=3 skipped=0 zones=3/3", "", "A_B_C"},
        {"name-beyond-ascii", [](Bank &b) { b.presets[1].name = "Caf\xE9"; },
         {"preset \"Caf\\xE9\" (bank 0, program 1) is named \"Caf_\": bytes beyond ASCII become \"_\""},
         "voices=3 skipped=0 zones=3/3", "", "Caf_"},
        {"name-of-control-characters", [](Bank &b) { b.presets[1].name = ".Pi\x01" "ano"; },
         {"preset \".Pi\\x01ano\" (bank 0, program 1) is named \"_Pi ano\": control characters become spaces; a "
          "name begins with neither \".\" nor a space"},
         "voices=3 skipped=0 zones=3/3", "", "_Pi ano"},
        {"name-ending-in-spaces", [](Bank &b) { b.presets[1].name = "Organ   "; },
         {"preset \"Organ   \" (bank 0, program 1) is named \"Organ\": the spaces at its end are cut"},
         "voices=3 skipped=0 zones=3/3", "", "Organ"},
        {"name-ending-in-a-control-character", [](Bank &b) { b.presets[1].name = "Organ\x01"; },
         {"preset \"Organ\\x01\" (bank 0, program 1) is named \"Organ \": control characters become spaces"},
         "voices=3 skipped=0 zones=3/3", "", "Organ "},
        // Names that meet: the later preset takes a number.
        {"names-that-meet", [](Bank &b) { b.presets[1].name = "Preset 0"; },
         {"preset \"Preset 0\" (bank 0, program 1) is imported as \"Preset 0 001\": preset \"Preset 0\" (bank 0, "
          "program 0) has its name"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 0 001"},
        {"names-that-meet-once-cleaned",
         [](Bank &b) {
             b.presets[0].name = "A/B";
             b.presets[1].name = "A:B";
         },
         {"preset \"A/B\" (bank 0, program 0) is named \"A_B\": \"/\" becomes \"_\"",
          "preset \"A:B\" (bank 0, program 1) is named \"A_B\": \":\" becomes \"_\"",
          "preset \"A_B\" (bank 0, program 1) is imported as \"A_B 001\": preset \"A_B\" (bank 0, program 0) has "
          "its name"},
         "voices=3 skipped=0 zones=3/3", "", "A_B 001"},
        {"a-nameless-preset-meets-a-name",
         [](Bank &b) {
             b.presets[0].name = "Preset 0_1";
             b.presets[1].name = "";
         },
         {"preset #1 (bank 0, program 1) has no name: it is imported as \"Preset 0_1\"",
          "preset \"Preset 0_1\" (bank 0, program 1) is imported as \"Preset 0_1 001\": preset \"Preset 0_1\" "
          "(bank 0, program 0) has its name"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 0_1 001"},
        // Stereo sides no preset pairs: each plays alone, told per preset.
        {"stereo-sides-in-two-presets",
         [](Bank &b) {
             b.samples[1].type = 4;
             b.samples[1].link = 2;
             b.samples[2].type = 2;
             b.samples[2].link = 1;
         },
         {"preset \"Preset 1\": 1 zone plays its stereo side alone, as a mono keybank: the preset plays no sample "
          "the side links to (\"Wave 1\" (#1) links to #2)",
          "preset \"Preset 2\": 1 zone plays its stereo side alone, as a mono keybank: the preset plays no sample "
          "the side links to (\"Wave 2\" (#2) links to #1)"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        {"stereo-link-past-the-end",
         [](Bank &b) {
             b.samples[1].type = 4;
             b.samples[1].link = 40;
         },
         {"preset \"Preset 1\": 1 zone plays its stereo side alone, as a mono keybank: the preset plays no sample "
          "the side links to (\"Wave 1\" (#1) links to #40)"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        // Drum kits: keys beyond the kit's 79, a side without its other.
        {"kit-zone-below-the-kit",
         [](Bank &b) {
             b.presets[1].bank = 128;
             b.instruments[1].zones[0].gens.insert(b.instruments[1].zones[0].gens.begin(),
                                                   ImportersTest::range(43, 0, 20));
         },
         {"preset \"Preset 1\": 1 zone plays keys beyond the kit's C#-1 to G5 (1 on kit keys too): keys C-2 to C-1 "
          "are left out"},
         "voices=3 skipped=0 zones=10/10", "", "Preset 1"},
        {"kit-zone-above-the-kit",
         [](Bank &b) {
             b.presets[1].bank = 128;
             b.instruments[1].zones[0].gens.insert(b.instruments[1].zones[0].gens.begin(),
                                                   ImportersTest::range(43, 100, 127));
         },
         {"preset \"Preset 1\": 1 zone plays keys beyond the kit's C#-1 to G5: keys E6 to G8 are left out",
          "sample \"Wave 1\" (#1) is played by no voice the import stored: it is left out"},
         "voices=3 skipped=0 zones=2/2", "", "Preset 1"},
        {"kit-side-without-its-other",
         [](Bank &b) {
             b.presets[1].bank = 128;
             b.instruments[1].zones[0].gens.insert(b.instruments[1].zones[0].gens.begin(),
                                                   ImportersTest::range(43, 36, 36));
             b.samples[1].type = 4;
         },
         {"preset \"Preset 1\": 1 zone plays its stereo side alone, as a mono keybank: no sample the kit plays on "
          "its key is the other side, nor does the link name one that links back (\"Wave 1\" (#1) links to #0)"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        // 24-bit samples: stored at 16 bits, told once; the low bytes of a
        // bank that cannot hold them are not read, told the same way.
        {"24-bit",
         [](Bank &b) {
             b.versionMinor = 4;
             b.sm24 = std::string(b.frames.size(), '\x5A');
         },
         {"the bank's samples are 24-bit: its 3 samples (\"Wave 0\" (#0), \"Wave 1\" (#1), \"Wave 2\" (#2)) are "
          "stored at 16 bits, the upper 16 bits of each frame kept"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        {"24-bit-padded",
         [](Bank &b) {
             b.versionMinor = 4;
             b.frames.push_back(0);
             b.sm24 = std::string(b.frames.size() + 1, '\x5A');
         },
         {"the bank's samples are 24-bit: its 3 samples (\"Wave 0\" (#0), \"Wave 1\" (#1), \"Wave 2\" (#2)) are "
          "stored at 16 bits, the upper 16 bits of each frame kept"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        {"24-bit-short",
         [](Bank &b) {
             b.versionMinor = 4;
             b.sm24 = std::string(10, '\x5A');
         },
         {"the bank's \"sm24\" chunk holds 10 bytes, not the 768 its samples' frames need: it is not read, and its 3 "
          "samples (\"Wave 0\" (#0), \"Wave 1\" (#1), \"Wave 2\" (#2)) are stored at 16 bits, the upper 16 bits of "
          "each frame kept"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        {"24-bit-in-a-bank-before-them",
         [](Bank &b) { b.sm24 = std::string(b.frames.size(), '\x5A'); },
         {"the bank's \"sm24\" chunk is not read: the bank is of version 2.01, and 24-bit samples begin with 2.04; "
          "its 3 samples (\"Wave 0\" (#0), \"Wave 1\" (#1), \"Wave 2\" (#2)) are stored at 16 bits, the upper 16 "
          "bits of each frame kept"},
         "voices=3 skipped=0 zones=3/3", "", "Preset 1"},
        {"rom-sample", [](Bank &b) { b.samples[1].type = 0x8001; }, {}, "",
         "sample \"Wave 1\" (#1) is a ROM sample: its frames are in an instrument, not in the bank", ""},
        {"unknown-type", [](Bank &b) { b.samples[1].type = 3; }, {}, "",
         "sample \"Wave 1\" (#1) has the sample type 3, which is none of mono, right, left or linked", ""},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bank bank = ConsoleTest::sineBank("Damaged", 3);
        c.damage(bank);
        const std::string file = "bank" + std::to_string(number++);
        const QString path = dir.filePath(QString::fromStdString(file + ".sf2"));
        bank.write(path.toStdString());
        const unsigned long packs = facade.data.model.root->size();
        const Stored before = stored();
        const std::vector<std::string> printed = lines(("root-import-pack " + path.toStdString()).c_str());
        ASSERT_FALSE(printed.empty());
        std::vector<std::string> warnings;
        for (std::size_t i = 0; i + 1 < printed.size(); ++i) {
            const std::string prefix = "warning:root-import-pack ";
            ASSERT_EQ(printed[i].rfind(prefix, 0), 0u) << printed[i];
            warnings.push_back(printed[i].substr(prefix.size()));
        }
        EXPECT_EQ(warnings, c.warnings);
        const Stored after = stored();
        if (c.done.empty()) {
            EXPECT_EQ(printed.back(), "failed:root-import-pack " + path.toStdString() + ": " + c.failure);
            EXPECT_EQ(facade.data.model.root->size(), packs);
            EXPECT_EQ(after.voices.size(), before.voices.size());
            EXPECT_EQ(after.waves.size(), before.waves.size());
            continue;
        }
        ASSERT_EQ(printed.back(), "done:root-import-pack " + file + " " + c.done);
        ASSERT_EQ(facade.data.model.root->size(), packs + 1);

        // voices= is what the new pack holds, and every voice is one;
        // voices and skipped presets are together the bank's presets.
        const int voices = std::stoi(c.done.substr(c.done.find("voices=") + 7));
        const int skipped = std::stoi(c.done.substr(c.done.find("skipped=") + 8));
        EXPECT_EQ(std::size_t(voices + skipped), bank.presets.size());
        ASSERT_EQ(run(("pack-open " + file).c_str()), "done:pack-open " + file + "\n");
        EXPECT_EQ(run("pack-size"), std::to_string(voices) + "\n");
        EXPECT_EQ(int(after.voices.size() - before.voices.size()), voices);
        if (!c.storedName.empty()) {
            // The view quotes a name that holds a blank.
            const std::string field = c.storedName.find(' ') == std::string::npos
                                          ? c.storedName
                                          : "\"" + c.storedName + "\"";
            const std::vector<std::string> rows = lines("pack-view");
            bool found = false;
            for (const std::string &row : rows)
                found = found || row.find("\t" + field + "\t") != std::string::npos;
            EXPECT_TRUE(found) << c.storedName << "\n" << run("pack-view");
        }
        // Every wave is played by a voice of the library, at a real rate,
        // in the instruments' 16 bits.
        // Of the waves this import stored (a wave's file is named by its
        // bytes: each earlier pack's copy of a name is passed over once).
        ConsoleTest::StoredWaves waves;
        std::multiset<QString> earlier;
        for (const auto &wave : before.waves)
            earlier.insert(wave.first);
        for (const auto &wave : after.waves) {
            const auto found = earlier.find(wave.first);
            if (found != earlier.end()) {
                earlier.erase(found);
                continue;
            }
            const QByteArray key = QFileInfo(wave.first).completeBaseName().toUtf8();
            bool played = false;
            for (const QByteArray &voice : after.voices)
                played = played || voice.contains(key);
            EXPECT_TRUE(played) << wave.first.toStdString() << " is played by no voice";
            EXPECT_GT(rateOf(wave.second), 1.0) << wave.first.toStdString();
            EXPECT_EQ(ConsoleTest::waveBits(wave.second), 16) << wave.first.toStdString();
            waves.add(wave.second);
        }
        // Every sample of the bank is stored, or named by a line that says
        // it is left out.
        const std::vector<ConsoleTest::BankSample> samples =
            ConsoleTest::bankSamples(QByteArray::fromStdString(bank.bytes()));
        ASSERT_EQ(samples.size(), bank.samples.size());
        for (std::size_t s = 0; s < samples.size(); ++s) {
            const std::string number = "(#" + std::to_string(s) + ")";
            bool named = false;
            for (const std::string &w : warnings)
                named = named || (w.find(number) != std::string::npos && w.find("left out") != std::string::npos);
            EXPECT_TRUE(waves.holds(samples[s]) || named) << "sample " << number << " is neither stored nor named";
        }
    }
}

// A bank imported into an open pack tells the same: its warnings before
// the done line, the reason of a refused bank, and the pack holds what the
// import stored.
TEST_F(DamagedBank, ABankImportedIntoAPackNamesWhatItLeavesOut)
{
    ASSERT_EQ(run("root-new-pack Into"), "done:root-new-pack Into\n");
    ASSERT_EQ(run("pack-open Into"), "done:pack-open Into\n");
    Bank rate = ConsoleTest::sineBank("Rate", 3);
    rate.samples[1].rate = 0;
    const std::string ratePath = dir.filePath(QStringLiteral("rate.sf2")).toStdString();
    rate.write(ratePath);
    EXPECT_EQ(run(("pack-import-item " + ratePath).c_str()),
              "warning:pack-import-item sample \"Wave 1\" (#1) has a sample rate of 0: it is left out, with the zones "
              "that play it\n"
              "warning:pack-import-item preset \"Preset 1\": 0/1 zones converted (1 with no usable sample)\n"
              "done:pack-import-item " + ratePath + "\n");
    EXPECT_EQ(run("pack-size"), "3\n");

    // A bank whose names the pack holds: its voices take numbers, told in
    // one line.
    Bank again = ConsoleTest::sineBank("Again", 4);
    const std::string againPath = dir.filePath(QStringLiteral("again.sf2")).toStdString();
    again.write(againPath);
    EXPECT_EQ(run(("pack-import-item " + againPath).c_str()),
              "warning:pack-import-item 3 voices are stored under numbered names, the pack holding their own: "
              "\"Preset 0\" as \"Preset 0 001\", \"Preset 1\" as \"Preset 1 001\", \"Preset 2\" as \"Preset 2 001\"\n"
              "done:pack-import-item " + againPath + "\n");
    EXPECT_EQ(run("pack-size"), "7\n");
    const std::string view = run("pack-view");
    for (const char *name : {"\"Preset 0 001\"", "\"Preset 1 001\"", "\"Preset 2 001\"", "\"Preset 3\""})
        EXPECT_NE(view.find(std::string("\t") + name + "\t"), std::string::npos) << name << "\n" << view;

    Bank rom = ConsoleTest::sineBank("Rom", 3);
    rom.samples[2].type = 0x8001;
    const std::string romPath = dir.filePath(QStringLiteral("rom.sf2")).toStdString();
    rom.write(romPath);
    EXPECT_EQ(run(("pack-import-item " + romPath).c_str()),
              "failed:pack-import-item " + romPath +
                  ": sample \"Wave 2\" (#2) is a ROM sample: its frames are in an instrument, not in the bank\n");
    EXPECT_EQ(run("pack-size"), "7\n");
}

} // namespace
