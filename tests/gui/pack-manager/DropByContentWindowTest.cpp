// Files dropped on the pack manager are what their bytes are, as on every
// road of the program: a drag of files is taken whatever their names, and
// the drop's import reads each file's bytes. A bank or a pack file named
// ".dat" is imported; a text file named ".sf2" is refused, and the box says
// why in the words the console gives for the same file. Every suffix the
// pack import knows, and a wrong one, with right and wrong bytes.

#include "ImportWindowSupport.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/FileDrop.h"

#include "console/Wav.h"
#include "console/support/PackChunks.h"
#include "importers/support/BankWriter.h"


#include <map>
#include <string>

namespace DropByContentWindowTest {

using ConsoleTest::packChunk;

QByteArray bytesOf(const std::string &bytes)
{
    return QByteArray(bytes.data(), int(bytes.size()));
}

// A pack file holding one style.
QByteArray packFile(const std::string &style)
{
    return bytesOf(packChunk("XPFH", "") + packChunk("ETIT", "Dropped") +
                   packChunk("BLOB", packChunk("ETIT", style) + packChunk("EEXT", "sty") +
                                         packChunk("FBIN", "the bytes of a style")));
}

QByteArray bank()
{
    return bytesOf(ImportersTest::Bank::simple().bytes());
}

const QByteArray kText = "a few words of text\n";

class DropByContentWindow : public GuiTest::ImportWindowFixture {
protected:
    // The final lines the console prints for each `command` of the batch,
    // in order, run on a profile of its own.
    QStringList consoleEnds(const QByteArray &batch, const QString &command)
    {
        const QString profile = console.filePath("profile");
        GuiTest::prepareConsoleHome(console, profile);
        QString printed;
        GuiTest::runConsoleBatch(console, profile, batch, 120000, &printed);
        QStringList ends;
        for (const QString &line : printed.split('\n'))
            if (line.startsWith("done:" + command + " ") || line.startsWith("failed:" + command + " "))
                ends << line;
        return ends;
    }

    // The console's reason for a failed command's line, as the window words
    // a reason: a sentence of its own.
    static QString reasonOf(const QString &end, const QString &path)
    {
        const int at = end.indexOf(path + ": ");
        if (!end.startsWith("failed:") || at < 0)
            return QString();
        return PackManager::reasonSentence(end.mid(at + path.size() + 2));
    }

    // Drags the files over the list as the desktop does, and drops them
    // there when the screen takes the drag; whether it took it.
    bool drop(QWidget *list, const QStringList &paths) { return GuiTest::dropFiles(*screen, list, paths); }

    QTemporaryDir console;
};

struct DroppedFile {
    const char *name;
    QByteArray bytes;
    // Whether the import takes it; a refused one's box gives the console's
    // reason for the same file.
    bool taken;
};

TEST_F(DropByContentWindow, FilesDroppedOnThePackListAreJudgedByTheirBytes)
{
    const DroppedFile cases[] = {
        {"Pack.ppf", packFile("Groove"), true},
        {"PackNamed.dat", packFile("Ballad"), true},
        {"Bank.sf2", bank(), true},
        {"BankNamed.dat", bank(), true},
        {"Text.ppf", kText, false},
        {"Text.sf2", kText, false},
        {"Wave.sf2", ConsoleTest::makeWav(3000), false},
        {"Text.uvi", kText, false},
        {"Text.rcy", kText, false},
        {"Text.rex", kText, false},
        {"Text.rx2", kText, false},
        {"Text.qvx", kText, false},
        {"Text.dat", kText, false},
        {"Wave.dat", ConsoleTest::makeWav(3000), false},
    };
    QByteArray batch;
    std::vector<QString> paths;
    for (const DroppedFile &c : cases) {
        paths.push_back(writeBytes(QString::fromLatin1(c.name), c.bytes));
        batch += "root-import-pack " + paths.back().toUtf8() + "\n";
    }
    const QStringList ends = consoleEnds(batch + "exit\n", "root-import-pack");
    ASSERT_EQ(ends.size(), int(std::size(cases))) << ends.join('\n').toStdString();

    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DroppedFile &c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ends[int(i)].startsWith("done:"), c.taken) << "the console: " << ends[int(i)].toStdString();
        const int tiles = s.form().packList->count();
        GuiTest::MessageAnswers answers({QMessageBox::Ok});
        QStringList informative;
        answers.onAsk = [&](QMessageBox &box) { informative << box.informativeText(); };
        ASSERT_TRUE(drop(s.form().packList, {paths[i]})) << "the drag is taken whatever the file's name";
        // The import starts once the drop has returned.
        ASSERT_TRUE(GuiTest::spinUntil([&] { return !answers.texts.empty() || s.form().packList->count() != tiles; },
                                       60000));
        GuiTest::spinUntil([&] { return int(s.getProcessType()) == 53; }, 60000);
        EXPECT_EQ(s.form().packList->count(), tiles + (c.taken ? 1 : 0));
        if (!c.taken) {
            ASSERT_EQ(answers.texts.size(), 1u);
            EXPECT_EQ(answers.texts[0].trimmed().toStdString(), "An error occurred and data could not be imported.");
            const QString reason = reasonOf(ends[int(i)], paths[i]);
            EXPECT_FALSE(reason.isEmpty()) << ends[int(i)].toStdString();
            EXPECT_EQ(informative.value(0).toStdString(), reason.toStdString());
        } else if (QByteArray(c.name).startsWith("Bank")) {
            // A bank tells how its conversion may differ, whatever its name.
            ASSERT_EQ(answers.texts.size(), 1u);
            EXPECT_TRUE(answers.texts[0].startsWith("SoundFont (.sf2) file imported.")) << answers.texts[0].toStdString();
        } else {
            EXPECT_EQ(answers.texts.size(), 0u);
        }
    }
}

TEST_F(DropByContentWindow, FilesDroppedOnTheContentsListAreJudgedByTheirBytes)
{
    const DroppedFile cases[] = {
        {"Kick.wav", ConsoleTest::makeWav(3000), true},
        {"KickNamed.dat", ConsoleTest::makeWav(3000), true},
        {"Words.txt", kText, true},
        {"Pack.ppf", packFile("Groove"), true},
        {"PackNamed.dat", packFile("Ballad"), true},
        {"Text.wav", kText, false},
        {"Text.aif", kText, false},
        {"Text.mid", kText, false},
        {"Text.sf2", kText, false},
        {"WaveNamed.mid", ConsoleTest::makeWav(3000), true},
        {"Empty.wav", QByteArray(), false},
    };
    QByteArray batch = "root-new-pack Mine\npack-open Mine\n";
    std::vector<QString> paths;
    for (const DroppedFile &c : cases) {
        paths.push_back(writeBytes(QString::fromLatin1(c.name), c.bytes));
        batch += "pack-import-item " + paths.back().toUtf8() + "\n";
    }
    const QStringList ends = consoleEnds(batch + "exit\n", "pack-import-item");
    ASSERT_EQ(ends.size(), int(std::size(cases))) << ends.join('\n').toStdString();

    newPack("Mine");
    PackManager &s = build();
    s.show();
    GuiTest::spin(0);
    s.on_packList_currentRowChanged(0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const DroppedFile &c = cases[i];
        SCOPED_TRACE(c.name);
        const QString end = ends[int(i)];
        ASSERT_EQ(end.startsWith("done:"), c.taken) << "the console: " << end.toStdString();
        const int rows = int(pack().size());
        GuiTest::MessageAnswers answers({QMessageBox::Ok});
        QString detailed;
        answers.onAsk = [&](QMessageBox &box) { detailed = box.detailedText(); };
        ASSERT_TRUE(drop(s.form().contentsList, {paths[i]})) << "the drag is taken whatever the file's name";
        EXPECT_EQ(int(s.getProcessType()), 53);
        if (c.taken) {
            EXPECT_GT(int(pack().size()), rows);
            EXPECT_EQ(answers.texts.size(), 0u) << detailed.toStdString();
            continue;
        }
        EXPECT_EQ(int(pack().size()), rows) << "nothing of a refused file is stored";
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0].trimmed().toStdString(), "An error occurred and data could not be imported.");
        const QString reason = reasonOf(end, paths[i]);
        EXPECT_FALSE(reason.isEmpty()) << end.toStdString();
        EXPECT_TRUE(detailed.startsWith(QString::fromLatin1(c.name) + "\n")) << detailed.toStdString();
        EXPECT_TRUE(detailed.contains(reason)) << detailed.toStdString() << "\nthe console: " << end.toStdString();
    }
}

} // namespace DropByContentWindowTest
