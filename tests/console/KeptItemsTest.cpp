// A pack-file import keeps an item whose program changes could not follow
// the voices the import moved (the style stays in the pack as it came), and
// tells it apart from the items it left out: every command that imports a
// pack file prints one warning per item left out, with its reason, and one
// per item kept with its flaw, before its "done:" line. Run through the
// program itself, as a user's batch file runs.

#include "support/ProgramScript.h"
#include "Wav.h"
#include "common/ImportFaults.h"

#include <QRegularExpression>
#include <QtEndian>

namespace {

using ConsoleTest::ProgramScript;

class KeptItems : public ProgramScript {
protected:
    // The lines from the first one that starts with `first` to the first
    // line after it that starts with "done:" or "failed:", both included.
    static QStringList commandLines(const QStringList &printed, const QString &first)
    {
        QStringList out;
        for (const QString &line : printed) {
            if (out.isEmpty() && !line.startsWith(first))
                continue;
            out << line;
            if (line.startsWith(QLatin1String("done:")) || line.startsWith(QLatin1String("failed:")))
                break;
        }
        return out;
    }
};

} // namespace

TEST_F(KeptItems, AStyleWhoseProgramChangesCannotFollowStaysAndIsToldApartFromWhatWasLeftOut)
{
    // A pack of a voice, a style whose program changes cannot be rewritten
    // (its track is cut short), and a wave, carried in a pack file whose
    // wave is then cut short too (an item the import leaves out, with its
    // reason).
    write(dir.filePath(QStringLiteral("Groove.sty")), TestSupport::cutShortMidi());
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(800));
    const QStringList made = runToEnd("root-new-pack Source\npack-open Source\npack-create-voice Pad\n"
                                      "pack-import-item Groove.sty\npack-import-item Kick.wav\n"
                                      "root-export-pack #0 Source.ppf\nexit\n");
    ASSERT_EQ(made.last(), "done:root-export-pack Source.ppf") << made.join('\n').toStdString();
    QFile exported(dir.filePath(QStringLiteral("Source.ppf")));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    QByteArray bytes = exported.readAll();
    exported.close();
    const int wave = bytes.indexOf("RIFF");
    const int data = bytes.indexOf("data", wave);
    ASSERT_GT(wave, 0);
    ASSERT_GT(data, wave);
    auto *size = reinterpret_cast<uchar *>(bytes.data() + data + 4);
    qToLittleEndian(qFromLittleEndian<std::uint32_t>(size) + 100, size);
    write(dir.filePath(QStringLiteral("Source.ppf")), bytes);
    // The same file with its voice twice: a new pack made from it has two
    // voices on one program number, and the second moves.
    const QByteArray doubled = TestSupport::withBlobRepeated(bytes, "Pad");
    ASSERT_FALSE(doubled.isEmpty());
    write(dir.filePath(QStringLiteral("Doubled.ppf")), doubled);

    int status = -1;
    const QStringList printed =
        runScript("pack-open Source\npack-import-item Source.ppf\npack-view\n"
                  "root-import-pack Doubled.ppf\npack-open #1\npack-view\nexit\n",
                  120000, &status);
    const std::string all = printed.join('\n').toStdString();
    EXPECT_EQ(status, 0) << "warnings fail no command\n" << all;

    // Into the open pack, which holds the voice already, the imported voice
    // moves and the imported style cannot follow it; into a new pack, the
    // second of the file's two voices moves. Each command tells the two
    // kinds apart, in its own name.
    const struct {
        const char *command;
        QStringList lines;
    } imports[] = {
        {"pack-import-item",
         {"warning:pack-import-item 2 items are stored under numbered names, the pack holding their own: \"Pad\" as "
          "\"Pad 001\", \"Groove\" as \"Groove 001\"",
          "warning:pack-import-item not imported: Kick.wav: truncated WAV file",
          "warning:pack-import-item kept with its program changes unmoved: Groove 001.sty",
          "done:pack-import-item Source.ppf"}},
        {"root-import-pack",
         {"warning:root-import-pack not imported: Kick.wav: truncated WAV file",
          "warning:root-import-pack kept with its program changes unmoved: Groove.sty",
          "done:root-import-pack Source 001"}},
    };
    for (const auto &c : imports)
        EXPECT_EQ(commandLines(printed, QStringLiteral("warning:") + c.command), c.lines) << c.command << "\n" << all;

    // Each kept style is in its pack; each cut-short wave is not (a name
    // with a space is printed in quotes).
    const int secondView = printed.lastIndexOf(QRegularExpression(QStringLiteral("done:pack-open .*")));
    ASSERT_GT(secondView, 0) << all;
    const QStringList firstRows = rowNames(printed.mid(0, secondView));
    const QStringList secondRows = rowNames(printed.mid(secondView));
    EXPECT_TRUE(firstRows.contains("Groove") && firstRows.contains("\"Groove 001\"")) << all;
    EXPECT_EQ(firstRows.count("Kick"), 1) << all;
    EXPECT_TRUE(secondRows.contains("Groove")) << all;
    EXPECT_FALSE(secondRows.contains("Kick")) << all;
    EXPECT_EQ(secondRows.size(), 3) << "two voices and the style\n" << all;
}
