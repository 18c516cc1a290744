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
