#include "Interactive.h"

#include "console/Dispatcher.h"
#include "console/Interruption.h"
#include "console/LongRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <istream>
#include <ostream>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Main {
namespace Interactive {

std::string name(const QCoreApplication &)
{
    // __DATE__ pads a one-digit day with a blank; one blank separates here.
    const QString built = QStringLiteral(__DATE__).simplified() + QLatin1Char(' ') + QStringLiteral(__TIME__);
    const QString text = QCoreApplication::applicationName() + QLatin1Char(' ')
        + QCoreApplication::applicationVersion() + QLatin1Char(' ') + built;
    return text.toLocal8Bit().toStdString();
}

std::ostream &prompt(std::ostream &out)
{
    return out << "WoQ> ";
}

namespace {

// Whether bytes of standard input were read ahead into a buffer, by the
// standard library or the C library: lines still to come, which the
// descriptor no longer shows.
bool standardInputBuffered()
{
    if (std::cin.rdbuf() != nullptr && std::cin.rdbuf()->in_avail() > 0)
        return true;
#ifdef __GLIBC__
    if (stdin->_IO_read_ptr < stdin->_IO_read_end)
        return true;
#endif
    return false;
}

} // namespace

bool standardInputEnded()
{
    if (standardInputBuffered())
        return false;
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    if (::poll(&watched, 1, 0) != 1 || (watched.revents & (POLLIN | POLLHUP)) == 0)
        return false;
    int left = 0;
    if (::ioctl(STDIN_FILENO, FIONREAD, &left) != 0)
        return false;
    return left == 0;
}

void awaitStandardInput()
{
    if (standardInputBuffered())
        return;
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    if (::poll(&watched, 1, 0) == 1)
        return;
    // Readable, at its end or broken: each ends the wait, and the reading
    // that follows tells which. A signal ends it too (one since the prompt
    // was shown, see exec): the loop then sees what came.
    QEventLoop loop;
    QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
    QSocketNotifier broken(STDIN_FILENO, QSocketNotifier::Exception);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QObject::connect(&broken, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    std::unique_ptr<QSocketNotifier> signalled;
    if (CLI::Signals::wakeDescriptor() >= 0) {
        signalled = std::make_unique<QSocketNotifier>(CLI::Signals::wakeDescriptor(), QSocketNotifier::Read);
        QObject::connect(signalled.get(), &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    }
    loop.exec();
}

int exec(std::istream &in, std::ostream &out, const CLI::Dispatcher &dispatcher, std::function<bool()> inputEnded,
         std::function<void()> awaitInput)
{
    const CLI::InputEndCancels cancels(std::move(inputEnded));
    std::string line;
    for (;;) {
        // What came while the last command ran was its own: the prompt
        // counts from here.
        CLI::Signals::clearWake();
        const std::uint64_t interrupts = CLI::Signals::interrupts();
        // SIGTERM or SIGHUP before the first prompt (while the start-up
        // opened the library, say) ends the program before it waits for a
        // line; the wake it left was read above.
        if (dispatcher.endIfSignalled())
            break;
        if (!prompt(out))
            break;
        if (awaitInput) {
            out.flush();
            awaitInput();
        }
        // SIGTERM or SIGHUP at the prompt ends the program; Ctrl-C gives a
        // fresh prompt on a line of its own.
        if (dispatcher.endIfSignalled())
            break;
        if (CLI::Signals::interrupts() != interrupts) {
            out << std::endl;
            continue;
        }
        if (!std::getline(in, line))
            break;
        // The line is a command under way from its echo on.
        const CLI::CommandUnderWay underWay;
        out << line << std::endl;
        dispatcher(line);
        if (dispatcher.isStopped())
            break;
    }
    return dispatcher.status();
}

} // namespace Interactive
} // namespace Main
