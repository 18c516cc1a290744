// An item imported into a pack that holds one of its name is stored under a
// numbered name, and the import says so in one warning line naming the name
// it came with and the one it takes, before its "done:" line; an import
// whose names are free says nothing of the kind. Every kind of item file and
// a pack file alike, run through the program itself as a user's batch file
// runs.

#include "support/ProgramScript.h"
#include "Wav.h"

#include <QStringList>

namespace {

using ConsoleTest::ProgramScript;

class RenamedImport : public ProgramScript {
protected:
    // The lines each command printed, its last being its "done:" or
    // "failed:" line.
    static std::vector<QStringList> commands(const QStringList &printed)
    {
        std::vector<QStringList> out(1);
        for (const QString &line : printed) {
            out.back() << line;
            if (line.startsWith(QLatin1String("done:")) || line.startsWith(QLatin1String("failed:")))
                out.emplace_back();
        }
        out.pop_back();
        return out;
    }
};

QByteArray voiceFile()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<uvf:voiceData "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:uvf=\"u\" version=\"1.10\">"
           "<voiceType>UNIVERSAL</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_UNIVERSAL\">"
           "<volume>-6.000000</volume></voiceCommon><information><voiceName>Strings</voiceName>"
           "<voiceMsb>63</voiceMsb><voiceLsb>0</voiceLsb><voicePcNum>3</voicePcNum></information>"
           "</uvf:voiceData>";
}

} // namespace

TEST_F(RenamedImport, AnItemStoredUnderANumberedNameIsToldWithTheNameItTakes)
{
    write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(800));
    write(dir.filePath(QStringLiteral("Strings.uvf")), voiceFile());
    write(dir.filePath(QStringLiteral("Groove.sty")), QByteArray("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14));
    // A pack file holding a voice and a style.
    const QStringList made = runToEnd("root-new-pack Source\npack-open Source\npack-create-voice Pad\n"
                                      "pack-import-item Groove.sty\nroot-export-pack Source Source.ppf\nexit\n");
    ASSERT_EQ(made.last(), "done:root-export-pack Source.ppf") << made.join('\n').toStdString();

    const QString told = QStringLiteral("warning:pack-import-item %1 stored under %2 name%3, the pack holding %4 own: ");
    const struct {
        const char *file;
        QString warning;
        QStringList stored;
    } cases[] = {
        {"Kick.wav", told.arg("1 item is", "a numbered", "", "its") + "\"Kick\" as \"Kick 001\"", {"Kick", "\"Kick 001\""}},
        {"Strings.uvf", told.arg("1 voice is", "a numbered", "", "its") + "\"Strings\" as \"Strings 001\"",
         {"Strings", "\"Strings 001\""}},
        {"Groove.sty", told.arg("1 item is", "a numbered", "", "its") + "\"Groove\" as \"Groove 001\"",
         {"Groove", "\"Groove 001\""}},
        {"Source.ppf",
         told.arg("2 items are", "numbered", "s", "their") + "\"Pad\" as \"Pad 001\", \"Groove\" as \"Groove 001\"",
         {"Pad", "Groove", "\"Pad 001\"", "\"Groove 001\""}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString pack = QStringLiteral("Into%1").arg(n++);
        const QString import = QStringLiteral("pack-import-item %1\n").arg(c.file);
        const QStringList printed =
            runToEnd(("root-new-pack " + pack + "\npack-open " + pack + "\n" + import + import + "pack-view\nexit\n")
                         .toLocal8Bit());
        const std::string all = printed.join('\n').toStdString();
        const QString done = QStringLiteral("done:pack-import-item ") + c.file;
        std::vector<QStringList> imports;
        for (const QStringList &lines : commands(printed))
            if (lines.last() == done)
                imports.push_back(lines);
        ASSERT_EQ(imports.size(), 2u) << c.file << "\n" << all;
        // The first import finds its names free; the second is told.
        EXPECT_EQ(imports[0], QStringList{done}) << c.file << "\n" << all;
        EXPECT_EQ(imports[1], (QStringList{c.warning, done})) << c.file << "\n" << all;
        QStringList rows = rowNames(printed);
        QStringList expected = c.stored;
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected) << c.file << "\n" << all;
    }
}
