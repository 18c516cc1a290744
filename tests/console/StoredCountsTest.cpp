// A pack's counts are what the library holds from the start of a run: a
// pack not opened since the program started shows its items and selects
// them all when touched, as it does once opened.
#include "support/ProgramScript.h"
#include "Wav.h"

namespace {

using ConsoleTest::ProgramScript;

class StoredCounts : public ProgramScript {
protected:
    QStringList run(const QByteArray &script)
    {
        int status = -1;
        const QStringList printed = runScript(script, 60000, &status);
        EXPECT_EQ(status, 0) << printed.join('\n').toStdString();
        return printed;
    }

    // The count column of the library's row of the pack a view printed.
    static QString countsOf(const QStringList &printed, const QString &pack)
    {
        for (const QString &line : printed)
            if (line.startsWith(QLatin1Char('#')) && line.contains(QLatin1Char('\t') + pack + QLatin1Char('\t')))
                return line.section(QLatin1Char('\t'), -1);
        return QString();
    }
};

} // namespace

TEST_F(StoredCounts, APackMadeInOneRunCountsAndTouchesWholeInTheNext)
{
    write(dir.filePath(QStringLiteral("w0.wav")), ConsoleTest::makeWav(400));
    write(dir.filePath(QStringLiteral("w1.wav")), ConsoleTest::makeWav(300));
    const QStringList made =
        run("root-new-pack K1\npack-open K1\npack-import-item w0.wav\npack-import-item w1.wav\nexit\n");
    ASSERT_TRUE(made.filter(QStringLiteral("failed:")).isEmpty()) << made.join('\n').toStdString();

    // A new run: the pack was not opened in it.
    const QStringList viewed = run("root-view\nexit\n");
    EXPECT_EQ(countsOf(viewed, QStringLiteral("K1")), QStringLiteral("0/2")) << viewed.join('\n').toStdString();

    // With an instrument open, a touch of the pack not opened selects both
    // of its items; a second touch takes them off again.
    const QStringList touched =
        run("target-open ARV-0001\nroot-touch-pack K1\nroot-view\nroot-touch-pack K1\nexit\n");
    EXPECT_TRUE(touched.contains(QStringLiteral("done:root-touch-pack K1 2/2"))) << touched.join('\n').toStdString();
    EXPECT_EQ(countsOf(touched, QStringLiteral("K1")), QStringLiteral("2/2")) << touched.join('\n').toStdString();
    EXPECT_TRUE(touched.contains(QStringLiteral("done:root-touch-pack K1 0/2"))) << touched.join('\n').toStdString();

    // Opened, the pack reads as it read unopened.
    const QStringList opened = run("pack-open K1\nroot-view\nexit\n");
    EXPECT_EQ(countsOf(opened, QStringLiteral("K1")), QStringLiteral("0/2")) << opened.join('\n').toStdString();
}

// A pack being made and filled, the program killed at moments spread over
// the run's own length: the first start after it counts in the library's
// view (the pack not opened) what the pack then lists when opened, whatever
// the moment, the kill between an item's commit and its stored order
// included.
TEST_F(StoredCounts, TheFirstStartAfterAKillCountsWhatThePackHolds)
{
    QByteArray imports;
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("w%1.wav").arg(i);
        write(dir.filePath(name), ConsoleTest::makeWav(2000 + 100 * std::uint32_t(i)));
        imports += "pack-import-item " + name.toUtf8() + "\n";
    }
    const QByteArray marker = "done:pack-open K";
    const QByteArray script = "root-new-pack K\npack-open K\n" + imports + "exit\n";
    const QString empty = dir.filePath(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().rename(profile(), empty));
    const auto fresh = [&] {
        QDir(profile()).removeRecursively();
        const std::string command = "cp -a '" + empty.toStdString() + "' '" + profile().toStdString() + "'";
        ASSERT_EQ(0, std::system(command.c_str()));
    };
    fresh();
    const int total = durationAfter(script, marker);
    ASSERT_GT(total, 0);
    constexpr int kRounds = 30;
    int partial = 0;
    for (int round = 0; round < kRounds; ++round) {
        fresh();
        const int moment = total * round / kRounds;
        runKilledAfter(script, marker, moment);
        const std::string when = "killed " + std::to_string(moment) + " ms into " + std::to_string(total) + " ms";
        const QStringList first = run("root-view\nexit\n");
        const QString counts = countsOf(first, QStringLiteral("K"));
        ASSERT_FALSE(counts.isEmpty()) << when << ": " << first.join('\n').toStdString();
        const QStringList opened = run("pack-open K\npack-view\nexit\n");
        const int rows = rowNames(opened).size();
        EXPECT_EQ(counts.toStdString(), "0/" + std::to_string(rows)) << when << ": the first start's count";
        partial += rows > 0 && rows < 5 ? 1 : 0;
    }
    std::printf("%d of %d kills fell inside the imports\n", partial, kRounds);
}
