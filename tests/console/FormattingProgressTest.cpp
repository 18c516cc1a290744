// The wait for the instrument's formatting before a send, through the
// program itself with the test peer on 127.0.0.1 as the instrument: the
// wait tells the progress the instrument reports, as it rises, on standard
// error, and at most once a second however often the instrument is asked.
#include "Wav.h"
#include "support/ProgramScript.h"
#include "support/ScriptedArvena.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

class FormattingProgress : public ConsoleTest::ProgramScript {
protected:
    FormattingProgress()
    {
        write(dir.filePath(QStringLiteral("Kick.wav")), ConsoleTest::makeWav(2000));
        arvena.wire(QDir(profile()).filePath(QStringLiteral("Ombrel.ini")), ConsoleTest::kExchangeOfADayMs);
    }

    ConsoleTest::ScriptedArvena arvena;
};

} // namespace

TEST_F(FormattingProgress, TheWaitTellsTheInstrumentsProgressAsItRisesAtMostOnceASecond)
{
    // The instrument formats at 50 % until the program has told it, then
    // at 71 % until the program has told that, then ends. It is asked every
    // 20 ms (the profile's poll interval): far more often than a line may
    // come.
    std::atomic<int> ratio{50};
    std::mutex mutex;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> polls;
    arvena.peer.setTcpScript([&](const Request &request, int) {
        const quint32 command = request.header.getCommand();
        if (command == 5)
            return ConsoleTest::ScriptedArvena::recordAnswer();
        if (command == 3) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                polls.push_back(clock.elapsed());
            }
            const int now = ratio.load();
            const quint32 going = now < 100 ? 1 : 0;
            return Answer{TestPeer::reply(3, TestPeer::be32(0) + TestPeer::be32(going) + TestPeer::be32(quint32(now)))};
        }
        return Answer{TestPeer::reply(command, TestPeer::be32(0))};
    });
    QProcess program;
    startProgram(program, "target-open ARV-PEER\nroot-new-pack Demo\npack-open Demo\npack-import-item Kick.wav\n"
                          "pack-touch-item #0\ntarget-send-pack\nexit\n");
    program.setReadChannel(QProcess::StandardError);
    QByteArray errors;
    const auto awaitLine = [&](const QByteArray &line) {
        while (!errors.contains(line + '\n')) {
            if (!program.waitForReadyRead(120000) && program.state() != QProcess::Running)
                return false;
            errors += program.readAllStandardError();
        }
        return true;
    };
    ASSERT_TRUE(awaitLine("progress:target-send-pack formatting: 50%")) << errors.toStdString();
    ratio = 71;
    ASSERT_TRUE(awaitLine("progress:target-send-pack formatting: 71%")) << errors.toStdString();
    ratio = 100;
    ASSERT_TRUE(program.waitForFinished(120000));
    errors += program.readAllStandardError();
    const QStringList printed = afterVersionLine(QString::fromUtf8(program.readAllStandardOutput()));
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_TRUE(printed.last().startsWith(QStringLiteral("done:target-send-pack "))) << printed.join('\n').toStdString();
    EXPECT_EQ(program.exitCode(), 0);

    // The lines tell the instrument's figures in the order it gave them.
    const QRegularExpression form(QStringLiteral("^progress:target-send-pack formatting: (\\d+)%$"));
    std::vector<int> told;
    for (const QString &line : QString::fromUtf8(errors).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = form.match(line);
        if (match.hasMatch())
            told.push_back(match.captured(1).toInt());
    }
    ASSERT_GE(told.size(), 2u);
    EXPECT_EQ(told.front(), 50);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_NE(std::find(told.begin(), told.end(), 71), told.end());
    // At most one line a second: no more lines than whole seconds between
    // the first answer and the last, and the first, and one more for the
    // answer that came as the last line was printed.
    const std::lock_guard<std::mutex> lock(mutex);
    ASSERT_GE(polls.size(), 2u);
    const qint64 span = polls.back() - polls.front();
    EXPECT_LE(told.size(), std::size_t(span / 1000 + 2)) << told.size() << " lines in " << span << " ms";
    EXPECT_GT(polls.size(), told.size()) << "the instrument was asked more often than a line came";
}
