// A new user's first import of a SoundFont bank, through the program itself:
// the bank becomes a pack of the library with one item per preset, and the
// presets of banks 127 and 128 become drum kits.
#include "support/BankSamples.h"
#include "support/ProgramScript.h"
#include "support/SineBank.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class SoundFontImport : public ConsoleTest::ProgramScript {};

TEST_F(SoundFontImport, TheBankBecomesAPackOfItsPresets)
{
    const QString bank = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(bank))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    int status = -1;
    const QStringList printed = runScript("root-import-pack " + bank.toUtf8() +
                                              "\n"
                                              "root-view\n"
                                              "pack-open #0\n"
                                              "pack-size\n"
                                              "exit\n",
                                          120000, &status);
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status, 0) << all;
    // The presets that lost zones are told one by one before the import's
    // last line.
    QStringList after;
    for (const QString &line : printed)
        if (!line.startsWith(QStringLiteral("warning:root-import-pack ")))
            after << line;
    ASSERT_EQ(after.size(), 4) << all;
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("done:root-import-pack TimGM6mb voices=136 skipped=0 zones="))) << all;
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("#0\t@0\tTimGM6mb\t"))) << all;
    EXPECT_EQ(after[2], QStringLiteral("done:pack-open TimGM6mb")) << all;
    EXPECT_EQ(after[3], QStringLiteral("136")) << all;
}

// A copy of TimGM6mb whose first preset (bank 0, program 73) is named by
// zero bytes and whose first sample has a sample rate of 0: every preset is
// stored, the nameless one under a name of its own, and each change and
// loss is told on a warning line; the zones lost are those of the refused
// sample, which the warnings count.
TEST_F(SoundFontImport, ADamagedCopyOfABankLosesOnlyWhatItsWarningsName)
{
    const QString original = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(original))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    QFile in(original);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    const int phdr = bytes.indexOf("phdr");
    const int shdr = bytes.indexOf("shdr");
    ASSERT_GT(phdr, 0);
    ASSERT_GT(shdr, 0);
    // The first preset header: its name, then program and bank.
    const auto u16 = [&bytes](int at) {
        return unsigned(static_cast<unsigned char>(bytes[at])) | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    ASSERT_EQ(u16(phdr + 8 + 20), 73u);
    ASSERT_EQ(u16(phdr + 8 + 22), 0u);
    bytes.replace(phdr + 8, 20, QByteArray(20, '\0'));
    const QByteArray sampleName = bytes.mid(shdr + 8, 20).constData();
    // The first sample header's rate, after its name and four positions.
    bytes.replace(shdr + 8 + 36, 4, QByteArray(4, '\0'));
    const QString copy = dir.filePath(QStringLiteral("TimGM6mb.sf2"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();

    int status = -1;
    const QStringList printed = runScript("root-import-pack " + copy.toUtf8() +
                                              "\npack-open TimGM6mb\npack-size\npack-view\nexit\n",
                                          120000, &status);
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status, 0) << all;
    const QString warning = QStringLiteral("warning:root-import-pack ");
    QStringList warnings, after;
    for (const QString &line : printed)
        (line.startsWith(warning) ? warnings : after) << line.mid(line.startsWith(warning) ? warning.size() : 0);
    EXPECT_TRUE(warnings.contains(QStringLiteral("preset #0 (bank 0, program 73) has no name: it is imported as "
                                                 "\"Preset 0_73\"")))
        << all;
    EXPECT_TRUE(warnings.contains(QStringLiteral("sample \"%1\" (#0) has a sample rate of 0: it is left out, with "
                                                 "the zones that play it")
                                      .arg(QString::fromLatin1(sampleName).trimmed())))
        << all;
    // The zones the warnings say play no usable sample are those the copy
    // converts fewer than the bank itself (1784 of its 2143).
    unsigned unsampled = 0;
    const QRegularExpression lost(QStringLiteral("zones converted \\((\\d+) with no usable sample"));
    for (const QString &line : warnings) {
        const QRegularExpressionMatch match = lost.match(line);
        if (match.hasMatch())
            unsampled += match.captured(1).toUInt();
    }
    EXPECT_GT(unsampled, 0u) << all;
    ASSERT_GE(after.size(), 4) << all;
    EXPECT_EQ(after[0], QStringLiteral("done:root-import-pack TimGM6mb voices=136 skipped=0 zones=%1/2143")
                            .arg(1784 - unsampled))
        << all;
    EXPECT_EQ(after[1], QStringLiteral("done:pack-open TimGM6mb")) << all;
    EXPECT_EQ(after[2], QStringLiteral("136")) << all;
    EXPECT_EQ(after.filter(QStringLiteral("\t\"Preset 0_73\"\t")).size(), 1) << all;
}

// Every sample TimGM6mb holds is stored or named: walking the bank's own
// sample list, each sample's frames are those of a stored wave (whole, or a
// part a zone cuts), or a warning line names it as left out. Every stored
// wave is 16-bit, as the bank's samples are.
TEST_F(SoundFontImport, EverySampleOfTheBankIsStoredOrNamed)
{
    const QString bank = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    if (!QFileInfo::exists(bank))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    int status = -1;
    const QStringList printed = runScript("root-import-pack " + bank.toUtf8() + "\nexit\n", 120000, &status);
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(status, 0) << all;
    ASSERT_FALSE(printed.filter(QStringLiteral("done:root-import-pack TimGM6mb ")).isEmpty()) << all;
    const QStringList warnings = printed.filter(QRegularExpression(QStringLiteral("^warning:root-import-pack ")));

    QFile in(bank);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const std::vector<ConsoleTest::BankSample> samples = ConsoleTest::bankSamples(in.readAll());
    ASSERT_EQ(samples.size(), 520u);
    const ConsoleTest::StoredWaves waves(QDir(profile()).filePath(QStringLiteral("Packs")));
    ASSERT_GT(waves.size(), 0u);
    for (int bits : waves.bits())
        EXPECT_EQ(bits, 16);
    for (std::size_t s = 0; s < samples.size(); ++s) {
        const QString number = QStringLiteral("(#%1)").arg(s);
        bool named = false;
        for (const QString &line : warnings)
            named = named || (line.contains(number) && line.contains(QStringLiteral("left out")));
        EXPECT_TRUE(waves.holds(samples[s]) || named)
            << "sample \"" << samples[s].name.toStdString() << "\" " << number.toStdString()
            << " is neither stored nor named";
    }
}

TEST_F(SoundFontImport, Bank127PresetsBecomeDrumKitsMelodicOnesToo)
{
    ImportersTest::Bank bank = ConsoleTest::sineBank("Banks", 4);
    // Four melodic presets (one sine each) in the banks around the drum banks.
    const std::uint16_t banks[] = {126, 127, 128, 129};
    for (std::size_t i = 0; i < 4; ++i) {
        bank.presets[i].bank = banks[i];
        bank.presets[i].name = "Bank " + std::to_string(banks[i]);
    }
    bank.write(dir.filePath(QStringLiteral("Banks.sf2")).toStdString());
    int status = -1;
    const QStringList printed = runScript("root-import-pack Banks.sf2\npack-open Banks\npack-query Bank126\n"
                                          "pack-query Bank127\npack-query Bank128\npack-query Bank129\nexit\n",
                                          300000, &status);
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(status, 0) << all;
    // A drum kit carries the drum icon, a normal voice the voice icon.
    const QStringList icons = printed.filter(QRegularExpression(QStringLiteral("^icon=")));
    EXPECT_EQ(icons, (QStringList{"icon=T010", "icon=T009", "icon=T009", "icon=T010"})) << all;
}

} // namespace
