#pragma once
// The program held just after it printed a chosen line (the preload of
// tests/hold-at): a signal sent while it is held comes at exactly that
// moment, whatever the machine's speed, and the program goes on once the
// test lets it.

#include "common/PreloadEnvironment.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ConsoleTest {

// The environment of a run held after `line` (the whole line, without its
// end) until releaseHold() writes to the FIFO at `fifo`, which this makes.
inline bool preloadHold(QProcessEnvironment &environment, const QString &line, const QString &fifo)
{
    QFile::remove(fifo);
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return false;
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(HOLD_AT_LINE_PRELOAD));
    environment.insert(QStringLiteral("OMBREL_TEST_HOLD_LINE"), line);
    environment.insert(QStringLiteral("OMBREL_TEST_HOLD_FIFO"), fifo);
    TestSupport::letSanitizedRunsPreload(environment);
    return true;
}

// Reads the program's output into `printed` until it holds `line` and its
// end: the program then waits in the hold. False when it ended first, or
// printed nothing more for two minutes.
inline bool awaitHeldLine(QProcess &program, const QByteArray &line, QByteArray &printed)
{
    const QByteArray whole = line + '\n';
    while (!printed.contains(whole)) {
        if (!program.waitForReadyRead(120000) && program.state() != QProcess::Running)
            return false;
        const QByteArray more = program.readAllStandardOutput();
        if (more.isEmpty() && program.state() != QProcess::Running)
            return false;
        printed += more;
    }
    return true;
}

// Lets the held program go on: it reads the FIFO once it is in the hold,
// which it enters as soon as the line is out. False when it ended first (or
// never came to read within two minutes).
inline bool releaseHold(QProcess &program, const QString &fifo)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            const char byte = 1;
            const bool written = ::write(fd, &byte, 1) == 1;
            ::close(fd);
            return written;
        }
        // ENXIO: the program has not opened it for reading yet.
        if (errno != ENXIO || program.state() != QProcess::Running || waited.elapsed() > 120000)
            return false;
        QThread::usleep(200);
    }
}

} // namespace ConsoleTest
