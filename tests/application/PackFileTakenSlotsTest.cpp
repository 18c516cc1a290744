// A converted bank imported into a pack whose voices already take program
// slots: the voices moved off a taken number, and those given the pack's
// LSB, are stored as the voice library writes them with their new numbers,
// and the numbers follow the relinking's rule (in ascending key order, a
// voice whose slot is taken takes the lowest free one of its MSB).
#include "PackFileSupport.h"

#include "application/support/FakeConverter.h"
#include "application/voice/VoiceKeywords.h"
#include "importers/support/BankWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

using namespace Application;
using PackFileTest::facts;
using PackFileTest::Library;
using PackFileTest::voiceFile;

namespace {

using ImportersTest::range;
using ImportersTest::Zone;

// Normal presets on programs 0, 1 and 3 and kits on 0 and 8, over the
// tests' mixed parts (a split, a stereo pair, a kit).
ImportersTest::Bank slotsBank()
{
    ImportersTest::Bank b;
    b.name = "Slots Bank";
    b.addMixedParts();
    b.presets.push_back({"Grand", 0, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"Strings", 1, 0, {Zone{{{41, 1}}}, Zone{{range(44, 1, 60), {0, 7}, {41, 0}}}}});
    b.presets.push_back({"Bass", 3, 0, {Zone{{{41, 0}, {51, 3}}}}});
    b.presets.push_back({"Standard Kit", 0, 128, {Zone{{{41, 2}}}}});
    b.presets.push_back({"Room Kit", 8, 128, {Zone{{{41, 2}, {16, 500}}}}});
    return b;
}

// The voices of a pack by title: key and bytes.
struct Stored {
    std::string key;
    std::string bytes;
};
std::map<std::string, Stored> voicesOf(const Library &library, const std::string &pack)
{
    std::map<std::string, Stored> out;
    for (const std::string &key : library.children(*library.packs, pack)) {
        const Database::Tag tag = library.tag(*library.packs, key);
        if (tag.type.compare(0, 3, "uvf") == 0)
            out[tag.title] = {key, library.bytes(*library.packs, key)};
    }
    return out;
}

class PackFileTakenSlots : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }

    PackFileTakenSlots()
    {
        bank = dir.filePath(QStringLiteral("Slots.sf2"));
        slotsBank().write(bank.toStdString());
    }

    // The bank converted as the import converts it (its voices in the
    // library's layout), with LSB 3.
    std::shared_ptr<std::istream> source() { return std::get<0>(PackFile::Importer::soundFontSource(bank, 3, progress)); }

    ApplicationTest::WavTestCodec codec;
    QTemporaryDir dir;
    QString bank;
    Library library;
    BasicProgress progress;
};

} // namespace

TEST_F(PackFileTakenSlots, MovedVoicesAreWhatTheVoiceLibraryWritesWithTheirNewNumbers)
{
    // The pack holds a voice on program 0 of MSB 63 and one on 0 of MSB 62.
    const std::string taken = library.pack("Taken");
    library.item(taken, "Voice", "uvf", voiceFile(63, 5, 0, {}));
    library.item(taken, "Kit", "uvf", voiceFile(62, 5, 0, {}));

    // The reference: the bank as converted (LSB 3), into a new pack of
    // that LSB, where no slot is taken and nothing is rewritten.
    PackFile::Importer reference(*library.packs, *library.waves);
    const std::shared_ptr<std::istream> asConverted = source();
    ASSERT_TRUE(asConverted);
    ASSERT_EQ(reference.load(*asConverted, 3, progress), 0);
    const std::map<std::string, Stored> written = voicesOf(library, reference.pack()->key());
    ASSERT_EQ(written.size(), 5u);

    // Without a converter program the moves would not reach any item that
    // holds program changes; a bank's import has none, and runs nothing.
    ConverterPathsTest::FakeConverter converter("echo result=0");
    PackFile::Importer importer(*library.packs, *library.waves);
    const std::shared_ptr<std::istream> converted = source();
    ASSERT_TRUE(converted);
    ASSERT_EQ(importer.append(taken, *converted, 5, progress), 0);
    QStringList errors;
    EXPECT_TRUE(importer.errors(errors).isEmpty()) << errors.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(converter.runs().isEmpty()) << "waves hold no program change: no run of the converter";

    const std::map<std::string, Stored> stored = voicesOf(library, taken);
    ASSERT_EQ(stored.size(), written.size() + 2);

    // The relinking's rule, walked over the imported voices in ascending
    // key order from the slots the pack's own voices take.
    std::map<unsigned, std::array<bool, 128>> inUse{};
    inUse[63][0] = inUse[62][0] = true;
    std::map<std::string, std::string> titleOfKey;
    for (const auto &[title, voice] : written)
        titleOfKey[stored.at(title).key] = title;
    std::map<std::string, unsigned> expected;
    for (const auto &[key, title] : titleOfKey) {
        const PackFileTest::VoiceFacts own = facts(written.at(title).bytes);
        ASSERT_TRUE(own.read) << title;
        std::array<bool, 128> &programs = inUse[own.msb];
        unsigned program = own.program;
        if (programs[program])
            program = unsigned(std::find(programs.begin(), programs.end(), false) - programs.begin());
        programs[program] = true;
        expected[title] = program;
    }
    int moved = 0;
    for (const auto &[title, voice] : written) {
        SCOPED_TRACE(title);
        const std::string &bytes = stored.at(title).bytes;
        const PackFileTest::VoiceFacts now = facts(bytes);
        ASSERT_TRUE(now.read);
        EXPECT_EQ(now.program, expected.at(title));
        EXPECT_EQ(now.lsb, 5u);
        moved += now.program != facts(voice.bytes).program ? 1 : 0;
        // The voice library's writing of the voice as converted with the
        // numbers this one has now (the pack's LSB, its program).
        std::istringstream in(voice.bytes);
        const std::unique_ptr<VSF::VOICEDATA> read = PackFile::Voices::open(in);
        ASSERT_TRUE(read && read->HasInformation());
        EXPECT_EQ(read->Information().voiceLsb, 3u);
        read->Information().voiceLsb = 5;
        read->Information().voicePcNum = static_cast<std::uint8_t>(now.program);
        EXPECT_EQ(bytes, read->Text());
    }
    // Grand and the standard kit lose their slots; which of the rest move
    // follows from the keys' order.
    EXPECT_GE(moved, 2);
}
