// A change of one pack made on a disk that fills up, through the program
// itself: a voice or a drum kit created, an item renamed, deleted or
// imported. The disk is stood in for by a library preloaded into the
// program (tests/full-disk/FullDiskPreload.cpp) that gives the library's folder a
// room of so many bytes, so any user can run it: no mount, no privilege.
//
// Whatever moment the disk fills at, the user meets one of two ends: the
// change was made ("done:", exit status 0, and the pack shows it when it is
// opened again), or the command fails with the system's reason, the batch
// ends with status 1, and the library holds the same files with the same
// bytes as before (no mark for the next opening, no file left aside).

#include "support/FileBytes.h"
#include "support/ProgramScript.h"
#include "Wav.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <set>

namespace {

using ConsoleTest::filesUnder;

const char kNoSpace[] = "no space left on the device";

class PackOnFullDisk : public ConsoleTest::ProgramScript {
protected:
    void SetUp() override
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(6000));
        runToEnd("root-new-pack OLD\npack-open OLD\npack-create-voice First\npack-import-item Kick.wav\nexit\n");
        ASSERT_EQ(0, std::system(("cp -a '" + profile() + "' '" + saved() + "'").toUtf8().constData()));
        before = library();
        ASSERT_FALSE(before.empty());
        for (const auto &file : before)
            ASSERT_FALSE(file.first.endsWith(QStringLiteral(".catalog-refresh"))) << "a pack to bring in line";
    }

    QString saved() const { return dir.filePath(QStringLiteral("saved")); }
    QString packs() const { return QDir(profile()).filePath(QStringLiteral("Packs")); }
    std::map<QString, QByteArray> library() const { return filesUnder(packs()); }

    struct FullRun {
        QStringList printed;
        int status = -1;
        // The bytes the library's folder had taken after each write into
        // it, in order.
        std::vector<qint64> writes;
    };

    // Runs the script on the library as it was set up, its folder taking
    // at most `room` bytes (any number when negative).
    FullRun runWithRoom(const QByteArray &script, qint64 room)
    {
        FullRun run;
        const int restored =
            std::system(("rm -rf '" + profile() + "' && cp -a '" + saved() + "' '" + profile() + "'").toUtf8().constData());
        EXPECT_EQ(restored, 0);
        const QString report = dir.filePath(QStringLiteral("writes.txt"));
        QFile::remove(report);
        extraEnvironment.clear();
        extraEnvironment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FULL_DISK_PRELOAD));
        extraEnvironment.insert(QStringLiteral("OMBREL_TEST_FULL_FOLDER"), packs());
        extraEnvironment.insert(QStringLiteral("OMBREL_TEST_FULL_REPORT"), report);
        if (room >= 0)
            extraEnvironment.insert(QStringLiteral("OMBREL_TEST_FULL_ROOM"), QString::number(room));
        // A sanitized program built to load its runtime first takes the
        // preloaded library all the same.
        const QString sanitizer = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ASAN_OPTIONS"));
        extraEnvironment.insert(QStringLiteral("ASAN_OPTIONS"),
                                sanitizer + QLatin1String(sanitizer.isEmpty() ? "" : ":") +
                                    QLatin1String("verify_asan_link_order=0"));
        const ProgramRun program = runProgram(script, 120000);
        extraEnvironment.clear();
        EXPECT_TRUE(program.finished);
        run.status = program.status;
        run.printed = afterVersionLine(program.out);
        QFile file(report);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    run.writes.push_back(line.toLongLong());
        std::sort(run.writes.begin(), run.writes.end());
        return run;
    }

    // The names of the pack's rows as a normal run shows them.
    QStringList view() { return rowNames(runToEnd("pack-open OLD\npack-view\nexit\n")); }

    std::map<QString, QByteArray> before;
};

TEST_F(PackOnFullDisk, AChangeIsMadeOrFailsWithTheReasonAndLeavesThePackAsItStood)
{
    const struct {
        const char *line;
        // What the failed command's final line says before the reason.
        const char *failure;
    } cases[] = {
        {"pack-create-voice Second", "the voice could not be made"},
        {"pack-create-drum Kit", "the voice could not be made"},
        {"pack-edit-item-name First Renamed", "the item could not be renamed"},
        {"pack-delete-item First", "the pack could not be written"},
        {"pack-import-item Kick.wav", "Kick.wav"},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromLatin1(c.line);
        const QByteArray script = "pack-open OLD\n" + QByteArray(c.line) + "\nexit\n";
        const QString command = line.section(QLatin1Char(' '), 0, 0);

        // With room enough the change is made.
        const FullRun whole = runWithRoom(script, -1);
        ASSERT_FALSE(whole.printed.isEmpty()) << c.line;
        ASSERT_TRUE(whole.printed.last().startsWith(QStringLiteral("done:") + command))
            << c.line << "\n" << whole.printed.join('\n').toStdString();
        EXPECT_EQ(whole.status, 0) << c.line;
        ASSERT_FALSE(whole.writes.empty()) << c.line << ": the change writes nothing into the library";
        const std::map<QString, QByteArray> changed = library();
        EXPECT_FALSE(changed == before) << c.line << ": the library did not change";
        const QStringList made = view();

        // The disk full at the start of each write the change makes, and
        // halfway through it.
        std::set<qint64> moments{0, whole.writes.back() / 2};
        for (std::size_t i = 0; i + 1 < whole.writes.size(); ++i)
            moments.insert(whole.writes[i]);
        int failures = 0;
        for (const qint64 room : moments) {
            const std::string when = std::string(c.line) + ", full after " + std::to_string(room) + " of " +
                                     std::to_string(whole.writes.back()) + " bytes";
            const FullRun full = runWithRoom(script, room);
            ASSERT_FALSE(full.printed.isEmpty()) << when;
            if (full.printed.last().startsWith(QStringLiteral("done:"))) {
                // Made all the same: the pack shows it when it is opened again.
                EXPECT_EQ(full.status, 0) << when;
                EXPECT_EQ(view().join(' ').toStdString(), made.join(' ').toStdString()) << when;
                continue;
            }
            ++failures;
            EXPECT_EQ(full.printed.last().toStdString(),
                      "failed:" + command.toStdString() + " " + c.failure + ": " + kNoSpace)
                << when << "\n" << full.printed.join('\n').toStdString();
            EXPECT_EQ(full.status, 1) << when << ": a batch with a failed command ends with status 1";
            const std::map<QString, QByteArray> after = library();
            QStringList names;
            for (const auto &file : after)
                names << file.first;
            EXPECT_TRUE(after == before) << when << ": the library holds " << names.join(' ').toStdString();
        }
        // A disk full from the first byte stops every change.
        EXPECT_GT(failures, 0) << c.line;
    }
}

} // namespace
