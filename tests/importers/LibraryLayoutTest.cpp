// A conversion for an import that stores its voices as they are writes each
// voice in the library's own layout: byte for byte what the library makes
// of the voice the converter writes in its own layout (read with the voice
// library, written back), and what the library makes of itself again. A
// voice that plays no wave, or whose name that layout cannot show as the
// library reads it, stays in the converter's layout; the wave files are the
// same either way. The import then stores what it stored when it read and
// wrote every voice again.

#include "application/pack-file/FolderPack.h"
#include "application/pack-file/PackFile.h"
#include "application/pack-file/VoiceFiles.h"
#include "application/waves/WavesDataSource.h"
#include "common/SilentProgress.h"
#include "database/AsideWriter.h"
#include "database/LocalStorage.h"
#include "database/Manipulator.h"
#include "foundation/io/FileSystem.h"
#include "application/voice/VoiceKeywords.h"
#include "importers/sf2_convert.h"
#include "importers/sf2_files.h"
#include "importers/voice_text.h"
#include "support/BankWriter.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using ImportersTest::Bank;
using ImportersTest::Instrument;
using ImportersTest::range;
using ImportersTest::Zone;

// Every file a conversion into memory made, by name.
std::map<std::string, std::string> convertedFiles(const std::string &bank, bool libraryLayout, unsigned threads)
{
    Importers::sf2_MemoryFiles memory;
    const std::string folder = "held";
    std::map<std::string, std::string> files;
    const int result = Importers::sf2_Convert(bank, folder, std::string(), "APCp", "uvf", Importers::sf2_Callbacks(),
                                              threads, &memory, libraryLayout);
    EXPECT_EQ(result, 0) << bank;
    for (const std::string &path : memory.paths(folder + "/"))
        EXPECT_TRUE(memory.whole(path, files[path.substr(folder.size() + 1)])) << path;
    return files;
}

// The voice in the bytes as the library writes it back; empty when it reads
// none.
std::string rendered(const std::string &bytes)
{
    const std::unique_ptr<VSF::VOICEDATA> voice =
        Application::PackFile::FolderPack::readVoice(QByteArray::fromRawData(bytes.data(), int(bytes.size())));
    return voice ? voice->Text() : std::string();
}

// Normal and drum voices over waves shared, cut, paired and keyed; names
// with the characters the two layouts escape differently; a voice whose
// one zone names a sample beyond the sample data (it plays no wave); a
// name that ends in a tab, which the converter turns into a blank.
Bank layoutBank()
{
    Bank b;
    b.name = "Layout Bank";
    b.addMixedParts(22050);
    b.presets.push_back({"Grand", 0, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"Strings", 48, 0, {Zone{{{41, 1}}}, Zone{{range(44, 1, 60), {0, 7}, {41, 0}}}}});
    b.presets.push_back({"R&B Bass", 33, 0, {Zone{{{41, 0}, {51, 3}, {48, 200}}}}});
    b.presets.push_back({"Player's Organ", 17, 0, {Zone{{{41, 1}, {8, 6000}, {9, 300}, {26, 0}}}}});
    b.presets.push_back({"Tab\t", 18, 0, {Zone{{{41, 0}}}}});
    b.presets.push_back({"Standard Kit", 0, 128, {Zone{{{41, 2}}}}});
    b.presets.push_back({"Room & Hall", 8, 128, {Zone{{{41, 2}, {16, 500}, {57, 300}}}}});
    // The last sample lies beyond the sample data: its preset plays nothing.
    ImportersTest::Sample beyond;
    beyond.name = "Beyond";
    beyond.start = 5000;
    beyond.end = 5150;
    b.samples.push_back(beyond);
    Zone silent;
    silent.gens.push_back({53, std::uint16_t(b.samples.size() - 1)});
    b.instruments.push_back({"Silent", {silent}});
    b.presets.push_back({"Silent", 40, 0, {Zone{{{41, std::uint16_t(b.instruments.size() - 1)}}}}});
    return b;
}

struct Compared {
    int library = 0;
    int own = 0;
};

// The keyword text a reading of the voice gives its item: none for a voice
// of a type the program cannot write.
std::string keywordsRead(const VSF::VOICEDATA &voice)
{
    return Application::PackFile::Voices::isWritable(voice) ? Application::ContentTraits::Unofficial::encode(voice)
                                                             : std::string();
}

// The keywords told from the bytes of a voice in the library's layout are
// those of the voice read.
void expectKeywordsAsRead(const std::string &text, std::size_t information, const VSF::VOICEDATA &voice)
{
    std::string keywords = "unset";
    ASSERT_TRUE(Application::PackFile::KnownVoice::keywordsOf(text.data(), text.size(), information, keywords));
    EXPECT_EQ(keywords, keywordsRead(voice));
}

// What the packing's scan of a voice in the library's layout tells is what
// reading it tells: its bank numbers, program, wave names in order and
// keywords.
void expectScannedAsRead(const std::string &text, bool converted);

// Both ways of looking for the information: from the voice common on, and
// from the end as for the conversion's own bytes.
void expectScannedAsRead(const std::string &text)
{
    for (const bool converted : {false, true}) {
        SCOPED_TRACE(converted ? "looked for from the end" : "looked for from the start");
        expectScannedAsRead(text, converted);
    }
}

void expectScannedAsRead(const std::string &text, bool converted)
{
    Application::PackFile::KnownVoice known;
    ASSERT_TRUE(Application::PackFile::KnownVoice::scan(text.data(), text.size(), known, converted));
    EXPECT_TRUE(known.inLibraryLayout);
    const std::unique_ptr<VSF::VOICEDATA> voice =
        Application::PackFile::FolderPack::readVoice(QByteArray::fromRawData(text.data(), int(text.size())));
    ASSERT_TRUE(voice && voice->HasInformation());
    EXPECT_EQ(known.msb, voice->Information().voiceMsb);
    EXPECT_EQ(known.lsb, voice->Information().voiceLsb);
    EXPECT_EQ(known.program, voice->Information().voicePcNum);
    std::vector<std::string> read, scanned;
    Application::PackFile::Voices::forEachWaveKey(*voice, [&](std::string &key) { read.push_back(key); });
    for (const Application::PackFile::KnownVoice::Span &span : known.waveNames)
        scanned.emplace_back(text, span.at, span.size);
    EXPECT_EQ(scanned, read);
    expectKeywordsAsRead(text, known.information, *voice);
}

// Both conversions of the bank, compared voice by voice.
Compared compareLayouts(const std::string &bank, unsigned threads)
{
    const std::map<std::string, std::string> own = convertedFiles(bank, false, threads);
    const std::map<std::string, std::string> library = convertedFiles(bank, true, threads);
    Compared compared;
    EXPECT_EQ(library.size(), own.size());
    for (const auto &file : own) {
        SCOPED_TRACE(bank + ": " + file.first);
        const auto other = library.find(file.first);
        if (other == library.end()) {
            ADD_FAILURE() << "not written in the library's layout";
            continue;
        }
        if (QFileInfo(QString::fromStdString(file.first)).suffix() != QLatin1String("uvf")) {
            EXPECT_TRUE(other->second == file.second) << "a wave file differs";
            continue;
        }
        const std::string &text = other->second;
        if (text.compare(0, 5, "<?xml") == 0) {
            ++compared.library;
            EXPECT_EQ(text, rendered(file.second));
            EXPECT_EQ(rendered(text), text) << "the library writes its own layout back otherwise";
            expectScannedAsRead(text);
        } else {
            ++compared.own;
            EXPECT_EQ(text, file.second);
        }
    }
    return compared;
}

class LibraryLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application::VsfFacade::startUp(); }
};

TEST_F(LibraryLayout, EveryVoiceIsWhatTheLibraryMakesOfTheConvertersOwn)
{
    QTemporaryDir dir;
    const std::string bank = dir.filePath(QStringLiteral("Layout.sf2")).toStdString();
    layoutBank().write(bank);
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const Compared compared = compareLayouts(bank, threads);
        // The tab became a blank at the name's end, which the library
        // drops when it reads the name: that voice, and the one that plays
        // nothing, stay in the converter's layout.
        EXPECT_EQ(compared.library, 6);
        EXPECT_EQ(compared.own, 2);
    }
}

TEST_F(LibraryLayout, NamesTheLibraryReadsAsTheyStand)
{
    using Importers::VoiceText::Library::showsName;
    EXPECT_TRUE(showsName("R&B Bass"));
    EXPECT_TRUE(showsName("Player's Organ"));
    EXPECT_TRUE(showsName(""));
    EXPECT_FALSE(showsName("Tab "));
    EXPECT_FALSE(showsName(" Lead"));
    EXPECT_FALSE(showsName("Bell\x1f"));
    EXPECT_FALSE(showsName("Caf\xc3\xa9"));
}

// Each number the converter hands in is written as the library writes
// what it reads of it (its own readers and writer the judges): the texts
// the converter makes, which stand as they are, and texts near them that
// do not (a sign on a zero, leading zeros, more digits than doubles hold
// to a millionth, beyond 32 bits, beyond a byte). A text the library would
// not read throws.
TEST_F(LibraryLayout, NumbersAreWrittenAsTheLibraryWritesWhatItReads)
{
    const char *const texts[] = {"0",          "-0",        "7",        "-7",          "255",
                                 "256",        "-1",        "007",      "999999999",   "1000000000",
                                 "2147483647", "2147483648", "-2147483648", "-2147483649", "0.000000",
                                 "-0.000000",  "0.375000",  "-0.375000", "1.5",         "0.0000004",
                                 "12.3456785", "999999999.999999",     "8589934591.999999",
                                 "9007199254740993.000000", "1e3",     " 5",          "+5",
                                 "5x",         "",          "-",        "x"};
    // What the library writes of `text` read as a field of each kind;
    // empty when it does not read it.
    const auto asLibrary = [](const std::string &text, char kind) -> std::string {
        try {
            if (kind == 'r')
                return VSF::LIB::FormatFixed6(VSF::LIB::Stod(text));
            const std::int64_t value = VSF::LIB::Stoll(text, 10);
            if (value < INT32_MIN || value > INT32_MAX)
                return std::string();
            return kind == 'i' ? std::to_string(value) : std::to_string(std::uint32_t(value) & 0xFF);
        } catch (const std::exception &) {
            return std::string();
        }
    };
    for (const char *text : texts) {
        for (const char kind : {'r', 'i', 'b'}) {
            Importers::VoiceText::Keybank k;
            k.velocityLimitHi = k.velocityLimitLo = k.tuneCoarse = "0";
            k.volume = k.pan = k.tuneFine = k.samplingFrequency = "0";
            const char *tag = kind == 'r' ? "volume" : kind == 'i' ? "tuneCoarse" : "velocityLimitHi";
            (kind == 'r' ? k.volume : kind == 'i' ? k.tuneCoarse : k.velocityLimitHi) = text;
            std::string out;
            Importers::VoiceText::Writer w(out);
            const std::string expected = asLibrary(text, kind);
            if (expected.empty()) {
                EXPECT_ANY_THROW(Importers::VoiceText::Library::openKeybank(w, k)) << kind << " '" << text << "'";
                continue;
            }
            Importers::VoiceText::Library::openKeybank(w, k);
            const std::string line = std::string(" <") + tag + ">" + expected + "</" + tag + ">\n";
            EXPECT_NE(out.find(line), std::string::npos) << kind << " '" << text << "' in\n" << out;
        }
    }
}

// The scan takes only what the library's layout shows as the library
// writes it: anything else is left to the reader (false), whole.
TEST_F(LibraryLayout, TheScanTakesOnlyTheLibrarysOwnLayout)
{
    QTemporaryDir dir;
    const std::string bank = dir.filePath(QStringLiteral("Layout.sf2")).toStdString();
    layoutBank().write(bank);
    // A normal voice in the library's layout, and the voice that plays
    // nothing, in the converter's.
    std::string text, own;
    for (const auto &file : convertedFiles(bank, true, 1)) {
        if (file.second.find("<voiceType>UNIVERSAL</voiceType>") == std::string::npos)
            continue;
        std::string &kept = file.second.compare(0, 5, "<?xml") == 0 ? text : own;
        if (kept.empty())
            kept = file.second;
    }
    ASSERT_FALSE(text.empty());
    ASSERT_FALSE(own.empty());
    const auto replaced = [&text](const std::string &from, const std::string &to) {
        std::string out = text;
        const std::size_t at = out.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? out : out.replace(at, from.size(), to);
    };
    const struct {
        const char *what;
        std::string bytes;
    } refused[] = {
        {"nothing", std::string()},
        {"the converter's own layout", own},
        {"another version", replaced("version=\"1.10\"", "version=\"1.9\"")},
        {"cut before its information", text.substr(0, text.find("<information>"))},
        {"a program beyond a byte", replaced("<voicePcNum>0</voicePcNum>", "<voicePcNum>256</voicePcNum>")},
        {"a program without digits", replaced("<voicePcNum>0</voicePcNum>", "<voicePcNum></voicePcNum>")},
        {"a program with a sign", replaced("<voicePcNum>0</voicePcNum>", "<voicePcNum>+4</voicePcNum>")},
        {"no bank number", replaced("<voiceMsb>", "<voiceMSB>")},
        {"a wave name with an entity", replaced("<waveFilePath>sample", "<waveFilePath>&amp;sample")},
        {"a wave name not closed", text.substr(0, text.rfind("</waveFilePath>"))},
    };
    for (const auto &bytes : refused)
        for (const bool converted : {false, true}) {
            Application::PackFile::KnownVoice known;
            known.msb = 9;
            EXPECT_FALSE(
                Application::PackFile::KnownVoice::scan(bytes.bytes.data(), bytes.bytes.size(), known, converted))
                << bytes.what << (converted ? ", from the end" : "");
            EXPECT_FALSE(known) << bytes.what;
            EXPECT_TRUE(known.waveNames.empty()) << bytes.what;
        }
    Application::PackFile::KnownVoice known;
    ASSERT_TRUE(Application::PackFile::KnownVoice::scan(text.data(), text.size(), known));
    EXPECT_EQ(known.msb, 63);
    EXPECT_EQ(known.lsb, 0);
    EXPECT_EQ(known.program, 0);
    EXPECT_FALSE(known.waveNames.empty());
}

// The keywords are told from the bytes only where they show the voice
// common's type and the information's flag as the library writes them: a
// voice shown otherwise is left to the reader (false). A type the program
// knows no class of is told as having none.
TEST_F(LibraryLayout, TheKeywordsAreToldOnlyFromTheLibrarysOwnLayout)
{
    QTemporaryDir dir;
    const std::string bank = dir.filePath(QStringLiteral("Layout.sf2")).toStdString();
    layoutBank().write(bank);
    // A voice of each type in the library's layout.
    std::map<std::string, std::string> byType;
    for (const auto &file : convertedFiles(bank, true, 1))
        for (const char *type : {"<voiceType>UNIVERSAL</voiceType>", "<voiceType>DRUM_KIT</voiceType>"})
            if (file.second.compare(0, 5, "<?xml") == 0 && file.second.find(type) != std::string::npos)
                byType.emplace(type, file.second);
    ASSERT_EQ(byType.size(), 2u);
    for (const auto &voice : byType) {
        SCOPED_TRACE(voice.first);
        const std::string &text = voice.second;
        const auto replaced = [&text](const std::string &from, const std::string &to) {
            std::string out = text;
            const std::size_t at = out.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            return at == std::string::npos ? out : out.replace(at, from.size(), to);
        };
        // The voice common's start tag, up to its ">".
        const std::size_t commonAt = text.find(" <voiceCommon ");
        ASSERT_NE(commonAt, std::string::npos);
        const std::string common = text.substr(commonAt, text.find('>', commonAt) - commonAt);
        const std::string flag = "<createdOnKt>ON</createdOnKt>";
        // Told as the voice read is: as written, and with the flag off.
        for (const std::string &told : {text, replaced(flag, "<createdOnKt>OFF</createdOnKt>")}) {
            Application::PackFile::KnownVoice known;
            ASSERT_TRUE(Application::PackFile::KnownVoice::scan(told.data(), told.size(), known));
            const std::unique_ptr<VSF::VOICEDATA> read =
                Application::PackFile::FolderPack::readVoice(QByteArray::fromRawData(told.data(), int(told.size())));
            ASSERT_TRUE(read);
            expectKeywordsAsRead(told, known.information, *read);
        }
        Application::PackFile::KnownVoice known;
        ASSERT_TRUE(Application::PackFile::KnownVoice::scan(text.data(), text.size(), known));
        std::string keywords;
        ASSERT_TRUE(Application::PackFile::KnownVoice::keywordsOf(text.data(), text.size(), known.information, keywords));
        EXPECT_NE(keywords.find(".y."), std::string::npos) << keywords;
        // A type of no class: no keywords, as the voice read has none.
        const std::string unknown = replaced(common, " <voiceCommon xsi:type=\"uvf:VOICE_COMMON_NO_SUCH_TYPE\"");
        const std::size_t shift = unknown.size() - text.size();
        keywords = "unset";
        EXPECT_TRUE(Application::PackFile::KnownVoice::keywordsOf(unknown.data(), unknown.size(),
                                                                  known.information + shift, keywords));
        EXPECT_EQ(keywords, std::string());
        const std::unique_ptr<VSF::VOICEDATA> unknownRead =
            Application::PackFile::FolderPack::readVoice(QByteArray::fromRawData(unknown.data(), int(unknown.size())));
        EXPECT_TRUE(!unknownRead || keywordsRead(*unknownRead).empty());
        // Left to the reader. Each text names how far its information moved,
        // so that only what was changed refuses it.
        const struct {
            const char *what;
            std::string bytes;
            std::ptrdiff_t moved;
        } refused[] = {
            {"an editable attribute", replaced(common, common + " editable=\"OFF\""), 15},
            {"a type with an entity", replaced(common, common.substr(0, common.size() - 1) + "&#95;\""), 5},
            {"a type not closed", replaced(common + ">\n", common + " >\n"), 1},
            {"another line after the voice type", replaced("</voiceType>\n", "</voiceType>\n <x/>\n"), 6},
            {"a voice type line with more on it", replaced("</voiceType>\n", "</voiceType> \n"), 1},
            {"no flag", replaced(flag, "<createdOnKT>ON</createdOnKT>"), 0},
            {"the flag twice", replaced(flag, flag + "\n  " + flag), 0},
            {"a flag the library does not write", replaced(flag, "<createdOnKt>On</createdOnKt>"), 0},
            {"a flag with blanks", replaced(flag, "<createdOnKt> ON</createdOnKt>"), 0},
            {"the information not closed", replaced("\n </information>\n", "\n </informations>\n"), 0},
        };
        for (const auto &bytes : refused) {
            const std::size_t information = std::size_t(std::ptrdiff_t(known.information) + bytes.moved);
            ASSERT_EQ(bytes.bytes.compare(information, 16, "\n <information>\n"), 0) << bytes.what;
            keywords = "unset";
            EXPECT_FALSE(Application::PackFile::KnownVoice::keywordsOf(bytes.bytes.data(), bytes.bytes.size(),
                                                                       information, keywords))
                << bytes.what;
            EXPECT_EQ(keywords, std::string()) << bytes.what;
        }
        const std::string otherHead = replaced("version=\"1.10\"", "version=\"1.9\"");
        EXPECT_FALSE(Application::PackFile::KnownVoice::keywordsOf(otherHead.data(), otherHead.size(),
                                                                   known.information - 1, keywords));
        EXPECT_FALSE(Application::PackFile::KnownVoice::keywordsOf(nullptr, 0, 0, keywords));
        // Where the information is not.
        for (const std::size_t information : {std::size_t(0), known.information + 1, text.size(), std::size_t(-1)}) {
            EXPECT_FALSE(Application::PackFile::KnownVoice::keywordsOf(text.data(), text.size(), information, keywords))
                << information;
        }
    }
}

// A voice in the library's layout whose keywords cannot be told from its
// bytes is read for them: the packing hands on the keywords the voice read
// has, beside those told of the others.
TEST_F(LibraryLayout, KeywordsNotToldAreRead)
{
    QTemporaryDir dir;
    const std::string bank = dir.filePath(QStringLiteral("Layout.sf2")).toStdString();
    layoutBank().write(bank);
    const QString folder = dir.filePath(QStringLiteral("converted"));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::map<std::string, std::string> expected;
    std::string altered;
    for (const auto &file : convertedFiles(bank, true, 1)) {
        std::string bytes = file.second;
        const bool library = bytes.compare(0, 5, "<?xml") == 0;
        // The first voice in the library's layout gets an attribute the
        // keywords are not told with (the reader makes the same class of it).
        const std::string common = " <voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\"";
        if (library && altered.empty() && bytes.find(common) != std::string::npos) {
            bytes.insert(bytes.find(common) + common.size(), " editable=\"OFF\"");
            altered = file.first;
        }
        QFile out(QDir(folder).filePath(QString::fromStdString(file.first)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
        if (!library)
            continue;
        const std::unique_ptr<VSF::VOICEDATA> read =
            Application::PackFile::FolderPack::readVoice(QByteArray::fromRawData(bytes.data(), int(bytes.size())));
        ASSERT_TRUE(read) << file.first;
        expected[file.first] = keywordsRead(*read);
    }
    ASSERT_FALSE(altered.empty());
    Application::PackFile::KnownVoice scanned;
    {
        QFile in(QDir(folder).filePath(QString::fromStdString(altered)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        ASSERT_TRUE(Application::PackFile::KnownVoice::scan(bytes.constData(), std::size_t(bytes.size()), scanned));
        std::string keywords;
        EXPECT_FALSE(Application::PackFile::KnownVoice::keywordsOf(bytes.constData(), std::size_t(bytes.size()),
                                                                   scanned.information, keywords));
    }
    Application::PackFile::FolderPack pack;
    QStringList warnings;
    ASSERT_TRUE(pack.read(folder, nullptr, Application::PackFile::FolderPack::readVoice, warnings, true))
        << qPrintable(warnings.join(QLatin1Char('\n')));
    std::map<std::string, Application::PackFile::KnownVoice> voices = pack.takeVoices();
    for (const auto &voice : expected) {
        SCOPED_TRACE(voice.first);
        const auto found = voices.find(voice.first);
        ASSERT_NE(found, voices.end());
        ASSERT_TRUE(found->second.inLibraryLayout);
        EXPECT_FALSE(found->second.keywords.empty());
        EXPECT_EQ(found->second.keywords, voice.second);
    }
}

// Every voice that every bank of the Debian packages installed converts to
// in the library's layout has its keywords told as reading it tells them.
TEST_F(LibraryLayout, TheKeywordsOfTheDebianBanksAreToldAsRead)
{
    const QStringList banks = QDir(QStringLiteral("/usr/share/sounds/sf2")).entryList({QStringLiteral("*.sf2")}, QDir::Files);
    if (banks.isEmpty())
        GTEST_SKIP() << "no SoundFont package is installed";
    for (const QString &name : banks) {
        const std::string bank = QDir(QStringLiteral("/usr/share/sounds/sf2")).filePath(name).toStdString();
        int told = 0;
        for (const auto &file : convertedFiles(bank, true, 0)) {
            if (file.second.compare(0, 5, "<?xml") != 0)
                continue;
            SCOPED_TRACE(bank + ": " + file.first);
            Application::PackFile::KnownVoice known;
            ASSERT_TRUE(Application::PackFile::KnownVoice::scan(file.second.data(), file.second.size(), known, true));
            const std::unique_ptr<VSF::VOICEDATA> read = Application::PackFile::FolderPack::readVoice(
                QByteArray::fromRawData(file.second.data(), int(file.second.size())));
            ASSERT_TRUE(read);
            expectKeywordsAsRead(file.second, known.information, *read);
            ++told;
        }
        EXPECT_GT(told, 0) << bank;
    }
}

// A voice scanned with the place its closing found its information at is
// scanned as it is without: on every voice a bank converts to, whole, cut,
// with a second information before or after its own, and with a place told
// that holds no information.
TEST_F(LibraryLayout, AToldInformationScansAsTheSearch)
{
    using Application::PackFile::KnownVoice;
    const auto same = [](const std::string &text, std::size_t told) {
        KnownVoice searched, given;
        const bool found = KnownVoice::scan(text.data(), text.size(), searched, true);
        EXPECT_EQ(KnownVoice::scan(text.data(), text.size(), given, true, told), found);
        EXPECT_EQ(given.inLibraryLayout, searched.inLibraryLayout);
        EXPECT_EQ(given.information, searched.information);
        EXPECT_EQ(given.msb, searched.msb);
        EXPECT_EQ(given.lsb, searched.lsb);
        EXPECT_EQ(given.program, searched.program);
        ASSERT_EQ(given.waveNames.size(), searched.waveNames.size());
        for (std::size_t i = 0; i < given.waveNames.size(); ++i) {
            EXPECT_EQ(given.waveNames[i].at, searched.waveNames[i].at);
            EXPECT_EQ(given.waveNames[i].size, searched.waveNames[i].size);
        }
    };
    QTemporaryDir dir;
    const std::string layout = dir.filePath(QStringLiteral("Layout.sf2")).toStdString();
    layoutBank().write(layout);
    std::vector<std::string> banks = {layout};
    if (QFileInfo::exists(QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")))
        banks.push_back("/usr/share/sounds/sf2/TimGM6mb.sf2");
    int voices = 0;
    for (const std::string &bank : banks)
        for (const bool library : {true, false})
            for (const auto &file : convertedFiles(bank, library, 0)) {
                if (file.second.compare(0, 5, "<?xml") != 0)
                    continue;
                ++voices;
                SCOPED_TRACE(file.first);
                const std::string &text = file.second;
                const std::size_t at = KnownVoice::informationAt(text.data(), text.size());
                const std::string tag = "\n <information>\n";
                std::vector<std::string> texts = {text, text.substr(0, text.size() / 2), text + tag,
                                                  text.substr(0, at) + tag + text.substr(at)};
                for (const std::string &edited : texts) {
                    same(edited, KnownVoice::informationAt(edited.data(), edited.size()));
                    for (const std::size_t wrong : {std::size_t(1), at + 1, edited.size(), edited.size() + 10})
                        same(edited, wrong);
                }
            }
    EXPECT_GT(voices, 0);
}

// Where the closing of a converted file held in memory finds a voice's
// information is where the information's tag last stands in it, on every
// file a bank converts to (alone and with voices built ahead), in either
// layout; every voice written in the library's layout shows one, a voice
// in the converter's none.
TEST_F(LibraryLayout, TheInformationOfEveryClosedVoiceIsWhereItsTagLastStands)
{
    using Application::PackFile::KnownVoice;
    QTemporaryDir dir;
    const std::string layout = dir.filePath(QStringLiteral("Layout.sf2")).toStdString();
    layoutBank().write(layout);
    std::vector<std::string> banks = {layout};
    for (const char *installed : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/Black_Pearl_4_LV2.sf2"})
        if (QFileInfo::exists(QString::fromLatin1(installed)))
            banks.push_back(installed);
    const std::string_view tag = "\n <information>\n";
    for (const std::string &bank : banks)
        for (const bool library : {true, false})
            for (const unsigned threads : {0u, 4u}) {
                SCOPED_TRACE(bank + (library ? " library" : " converter") + " threads " + std::to_string(threads));
                Importers::sf2_MemoryFiles memory;
                std::mutex mutex;
                int voices = 0, inLibraryLayout = 0, found = 0;
                memory.onClose([&](const std::string &path, const char *data, std::size_t size) {
                    const std::string_view text(data, size);
                    const std::size_t at = KnownVoice::informationAt(data, size);
                    const std::lock_guard<std::mutex> lock(mutex);
                    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".uvf") == 0) {
                        ++voices;
                        if (text.compare(0, 5, "<?xml") == 0)
                            ++inLibraryLayout;
                    }
                    if (at != 0) {
                        EXPECT_EQ(at, text.rfind(tag)) << path;
                        ++found;
                    }
                    return nullptr;
                });
                EXPECT_EQ(0, Importers::sf2_Convert(bank, "held", std::string(), "APCp", "uvf",
                                                    Importers::sf2_Callbacks(), threads, &memory, library));
                EXPECT_GT(voices, 0);
                EXPECT_EQ(inLibraryLayout > 0, library);
                EXPECT_EQ(found, inLibraryLayout);
            }
}

// The General MIDI banks of the Debian packages, where installed: every
// preset they hold.
TEST_F(LibraryLayout, TheBanksOfTheDebianPackages)
{
    int banks = 0;
    for (const char *path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (!QFileInfo::exists(QString::fromLatin1(path)))
            continue;
        ++banks;
        const Compared compared = compareLayouts(path, 0);
        EXPECT_GT(compared.library, 100) << path;
    }
    if (banks == 0)
        GTEST_SKIP() << "neither timgm6mb-soundfont nor fluid-soundfont-gm is installed";
}

// What a new pack holds: per item, its title and type, and its bytes.
using StoredItems = std::map<std::pair<std::string, std::string>, std::string>;

// The bank imported as a new pack of a fresh library, from the source made
// with or without the library's layout, its items stored with `lsb`.
// With `early`, the conversion writes its large voices' first bytes out into
// the store's folder as the console's import has it; no temporary file is
// left there.
StoredItems storedItems(const QString &bank, bool libraryLayout, std::uint8_t lsb,
                        const std::function<void()> &beforeStoring = {}, QStringList *errors = nullptr,
                        bool early = false)
{
    QTemporaryDir dir;
    auto packs = std::make_shared<Application::DataSource>(
        Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Packs>(
            dir.filePath(QStringLiteral("Packs")).toStdString()));
    auto waves = std::make_shared<Application::Waves::DataSource>(
        Database::Factory::localStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Waves>(
            dir.filePath(QStringLiteral("Waves")).toStdString()));
    packs->open();
    TestSupport::SilentProgress progress;
    using Application::PackFile::Importer;
    const std::string storeFolder = Database::Manipulator::preparedFolder(packs->source());
    EXPECT_EQ(storeFolder, dir.filePath(QStringLiteral("Packs")).toStdString());
    const auto pendingInStore = [&storeFolder] {
        return QDir(QString::fromStdString(storeFolder))
            .entryList({QStringLiteral(".pending.*")}, QDir::Files | QDir::Hidden | QDir::System);
    };
    StoredItems stored;
    {
    const Importer::Source source =
        Importer::soundFontSource(bank, 3, progress, libraryLayout, early ? storeFolder : std::string());
    const std::shared_ptr<std::istream> in = std::get<0>(source);
    EXPECT_TRUE(in);
    if (!in)
        return stored;
    if (beforeStoring)
        beforeStoring();
    Importer importer(*packs, *waves);
    EXPECT_EQ(importer.load(*in, lsb, progress), 0);
    if (errors)
        importer.errors(*errors);
    const std::shared_ptr<Database::IBlob> pack = importer.pack();
    EXPECT_TRUE(pack);
    if (!pack)
        return stored;
    std::vector<Database::KeyType> keys;
    pack->ownership().childs(&keys);
    for (const Database::KeyType &key : keys) {
        const std::shared_ptr<Database::IBlob> item = packs->query(key);
        Database::Tag tag;
        if (!item || !item->tag(&tag))
            continue;
        const std::shared_ptr<std::istream> bytes = item->reader();
        stored[{tag.title, tag.type}] =
            bytes ? std::string(std::istreambuf_iterator<char>(*bytes), std::istreambuf_iterator<char>()) : "<none>";
    }
    }
    // The source released: its heads were taken, or went with it.
    EXPECT_TRUE(pendingInStore().isEmpty()) << qPrintable(pendingInStore().join(QLatin1Char(' ')));
    return stored;
}

// The import stores every item, voices and waves, with the tag and bytes it
// stored when it read and wrote each voice again: with the LSB the bank was
// converted with, and with another, which the relinking gives each voice
// (read and written again then, on both paths).
TEST_F(LibraryLayout, TheImportStoresWhatReadingAndWritingEachVoiceStored)
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Layout.sf2"));
    layoutBank().write(bank.toStdString());
    for (const std::uint8_t lsb : {std::uint8_t(3), std::uint8_t(5)}) {
        SCOPED_TRACE("lsb " + std::to_string(lsb));
        const StoredItems before = storedItems(bank, false, lsb);
        const StoredItems after = storedItems(bank, true, lsb);
        int voices = 0;
        for (const auto &item : before)
            voices += item.first.second.compare(0, 4, "uvf.") == 0 ? 1 : 0;
        EXPECT_EQ(voices, 8);
        ASSERT_EQ(after.size(), before.size());
        for (const auto &item : before) {
            const auto other = after.find(item.first);
            ASSERT_NE(other, after.end()) << item.first.first << " " << item.first.second;
            EXPECT_TRUE(other->second == item.second) << item.first.first << " differs";
        }
    }
}

// A conversion that writes its large voices' first bytes out as it goes (a
// kit of many keys has them) stores the same items as one that does not,
// with the LSB it was converted with and with another (the new LSB goes in
// place of the old one after the head): each kit's voice goes on from its
// head.
TEST_F(LibraryLayout, VoicesBegunWhileTheConversionGoesOnStoreTheSameBytes)
{
    QTemporaryDir dir;
    const QString bank = dir.filePath(QStringLiteral("Layout.sf2"));
    Bank kits = layoutBank();
    // A kit whose keys each play a zone of their own.
    Instrument many{"Many Keys", {}};
    for (int key = 35; key <= 81; ++key)
        many.zones.push_back(Zone{{range(43, key, key), {58, std::uint16_t(key)}, {53, std::uint16_t(key % 3)}}});
    kits.instruments.push_back(many);
    kits.presets.push_back({"Many Keys Kit", 16, 128, {Zone{{{41, std::uint16_t(kits.instruments.size() - 1)}}}}});
    kits.write(bank.toStdString());
    for (const std::uint8_t lsb : {std::uint8_t(3), std::uint8_t(5)}) {
        SCOPED_TRACE("lsb " + std::to_string(lsb));
        const StoredItems plain = storedItems(bank, true, lsb);
        const std::uint64_t takenBefore = Database::Detail::headsTaken();
        const StoredItems early = storedItems(bank, true, lsb, {}, nullptr, true);
        EXPECT_EQ(Database::Detail::headsTaken() - takenBefore, 3u) << "the three kits";
        ASSERT_EQ(early.size(), plain.size());
        for (const auto &item : plain) {
            const auto other = early.find(item.first);
            ASSERT_NE(other, early.end()) << item.first.first << " " << item.first.second;
            EXPECT_TRUE(other->second == item.second) << item.first.first << " differs";
        }
    }
}

// A wave's frames are read from the bank as the wave is stored: a bank cut
// short after its conversion leaves out each wave whose frames it no longer
// holds, naming it, and never stores a wave short; what it still holds is
// stored as from the whole bank.
TEST_F(LibraryLayout, ABankCutAfterItsConversionStoresNoWaveShort)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("Whole.sf2"));
    layoutBank().write(whole.toStdString());
    const StoredItems expected = storedItems(whole, true, 3);
    const auto isWave = [](const StoredItems::value_type &item) { return item.first.second.compare(0, 4, "APCp") == 0; };
    ASSERT_GT(std::count_if(expected.begin(), expected.end(), isWave), 2);
    const qint64 size = QFileInfo(whole).size();
    for (const qint64 kept : {qint64(0), size / 2, size - 1}) {
        SCOPED_TRACE("bank cut to " + std::to_string(kept) + " of " + std::to_string(size) + " bytes");
        const QString bank = dir.filePath(QStringLiteral("Cut.sf2"));
        QFile::remove(bank);
        ASSERT_TRUE(QFile::copy(whole, bank));
        QStringList errors;
        const StoredItems stored = storedItems(bank, true, 3, [&] { ASSERT_TRUE(QFile::resize(bank, kept)); }, &errors);
        int waves = 0;
        for (const auto &item : stored) {
            if (!isWave(item))
                continue;
            ++waves;
            const auto found = expected.find(item.first);
            ASSERT_NE(found, expected.end()) << item.first.first;
            EXPECT_TRUE(found->second == item.second) << item.first.first << " stored otherwise than from the whole bank";
        }
        if (kept == 0) {
            EXPECT_EQ(waves, 0);
            EXPECT_FALSE(errors.isEmpty());
        }
        // The waves left out are named among the errors.
        if (waves < std::count_if(expected.begin(), expected.end(), isWave)) {
            const QString told = errors.join(QLatin1Char('\n'));
            EXPECT_TRUE(told.contains(QStringLiteral("could not be stored"))) << qPrintable(told);
        }
    }
}

} // namespace
