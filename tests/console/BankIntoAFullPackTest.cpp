// A SoundFont bank imported as an item into a pack that already holds a
// wave, a voice and a kit, through the program itself: its voices are those
// the same import stores into an empty pack, with their numbers moved where
// the pack's own voices take them; the one voice the full bank leaves no
// program number for is named, and nothing else differs.
#include "Wav.h"
#include "support/ProgramScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const char *const kTimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Voice {
    QByteArray bytes;
    unsigned msb = 0, lsb = 0, program = 0;
};

unsigned numberIn(const QByteArray &bytes, const char *field)
{
    const QRegularExpression pattern(QStringLiteral("<%1>(\\d+)</%1>").arg(QLatin1String(field)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(bytes));
    EXPECT_TRUE(match.hasMatch()) << field;
    return match.captured(1).toUInt();
}

// The bytes with the two numbers a pack gives its voices left out.
QByteArray unnumbered(QByteArray bytes)
{
    static const QRegularExpression numbers(QStringLiteral("<(voiceLsb|voicePcNum)>\\d+</"));
    return QString::fromLatin1(bytes).replace(numbers, QStringLiteral("<\\1>N</")).toLatin1();
}

// The voices of the profile's pack of that title, by title, read from the
// store's own files.
std::map<QString, Voice> voicesOf(const QString &profile, const QString &packTitle)
{
    std::map<QString, Voice> voices;
    const QDir packs(QDir(profile).filePath(QStringLiteral("Packs")));
    for (const QString &folder : packs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile index(packs.filePath(folder + QStringLiteral("/.index")));
        if (!index.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> rows = index.readAll().split('\n');
        bool thisPack = false;
        std::map<QString, Voice> found;
        for (const QByteArray &row : rows) {
            const QList<QByteArray> fields = row.split('\t');
            if (fields.size() < 3)
                continue;
            const QString key = QString::fromUtf8(fields[0]);
            const QString title = QString::fromUtf8(fields[1]);
            if (key == folder) {
                thisPack = title == packTitle;
                continue;
            }
            if (!fields[2].startsWith("uvf."))
                continue;
            QFile file(packs.filePath(folder + QLatin1Char('/') + key));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << title.toStdString();
            Voice voice;
            voice.bytes = file.readAll();
            voice.msb = numberIn(voice.bytes, "voiceMsb");
            voice.lsb = numberIn(voice.bytes, "voiceLsb");
            voice.program = numberIn(voice.bytes, "voicePcNum");
            found[title] = voice;
        }
        if (thisPack)
            voices = found;
    }
    return voices;
}

class BankIntoAFullPack : public ConsoleTest::ProgramScript {};

} // namespace

TEST_F(BankIntoAFullPack, StoresTheVoicesAnEmptyPackGetsWithTheirNumbersMoved)
{
    if (!QFileInfo::exists(QLatin1String(kTimGM6mb)))
        GTEST_SKIP() << "TimGM6mb.sf2 is not installed (Debian package timgm6mb-soundfont)";
    const QString wave = dir.filePath(QStringLiteral("Tone.wav"));
    write(wave, ConsoleTest::makeWav(3000));
    const QByteArray import = QByteArray("pack-import-item ") + kTimGM6mb + "\n";
    const QStringList printed = runToEnd("root-new-pack Empty\nroot-new-pack Full\n"
                                         "pack-open Full\npack-import-item " +
                                         wave.toUtf8() +
                                         "\npack-create-voice Voice\npack-create-drum Kit\n"
                                         "pack-open Empty\n" +
                                         import + "pack-open Full\n" + import + "exit\n");
    const std::string all = printed.join(QLatin1Char('\n')).toStdString();
    // What each import printed, from its pack's opening on.
    QStringList into[2];
    int which = -1;
    for (const QString &line : printed) {
        if (line == QLatin1String("done:pack-open Empty"))
            which = 0;
        else if (line == QLatin1String("done:pack-open Full") && which == 0)
            which = 1;
        else if (which >= 0)
            into[which] << line;
    }
    const QString done = QStringLiteral("done:pack-import-item ") + QLatin1String(kTimGM6mb);
    ASSERT_FALSE(into[0].isEmpty()) << all;
    ASSERT_FALSE(into[1].isEmpty()) << all;
    EXPECT_EQ(into[0].last(), done) << all;
    EXPECT_EQ(into[1].last(), done) << all;

    const std::map<QString, Voice> empty = voicesOf(profile(), QStringLiteral("Empty"));
    std::map<QString, Voice> full = voicesOf(profile(), QStringLiteral("Full"));
    ASSERT_EQ(empty.size(), 136u) << all;
    // The pack's own voice and kit keep their numbers.
    ASSERT_EQ(full.count(QStringLiteral("Voice")), 1u) << all;
    ASSERT_EQ(full.count(QStringLiteral("Kit")), 1u) << all;
    const Voice own = full[QStringLiteral("Voice")], ownKit = full[QStringLiteral("Kit")];
    EXPECT_EQ(own.program, 0u);
    EXPECT_EQ(ownKit.program, 0u);
    full.erase(QStringLiteral("Voice"));
    full.erase(QStringLiteral("Kit"));

    // The bank's 128 normal voices and the pack's own fill bank 63: one
    // voice of it finds no program number, and is the only one left out,
    // with a warning naming it.
    std::set<QString> missing;
    for (const auto &voice : empty)
        if (full.count(voice.first) == 0)
            missing.insert(voice.first);
    ASSERT_EQ(missing.size(), 1u) << all;
    const QString left = *missing.begin();
    EXPECT_EQ(empty.at(left).msb, 63u);
    const QString leftOut = QStringLiteral("warning:pack-import-item not imported: %1.T010.vce: bank 63 has no free "
                                           "program number")
                                .arg(left);
    QStringList warnings[2];
    for (int i = 0; i < 2; ++i)
        for (const QString &line : into[i])
            if (line.startsWith(QLatin1String("warning:")))
                warnings[i] << line;
    QStringList expected = warnings[0];
    expected << leftOut;
    expected.sort();
    warnings[1].sort();
    EXPECT_EQ(warnings[1], expected) << all;

    // Every other voice is the empty pack's, byte for byte but for its LSB
    // (each pack's own) and program number; the numbers of each MSB stay
    // distinct.
    std::set<std::pair<unsigned, unsigned>> taken{{own.msb, own.program}, {ownKit.msb, ownKit.program}};
    for (const auto &[title, voice] : full) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_EQ(empty.count(title), 1u);
        EXPECT_EQ(unnumbered(voice.bytes), unnumbered(empty.at(title).bytes));
        EXPECT_EQ(voice.lsb, own.lsb);
        EXPECT_EQ(empty.at(title).lsb, empty.begin()->second.lsb);
        EXPECT_TRUE(taken.insert({voice.msb, voice.program}).second) << "program " << voice.program;
    }
    EXPECT_EQ(taken.size(), full.size() + 2);
}
