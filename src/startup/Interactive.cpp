#include "Interactive.h"

#include "console/Dispatcher.h"
#include "console/LongRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>
#include <iostream>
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
    // that follows tells which.
    QEventLoop loop;
    QSocketNotifier readable(STDIN_FILENO, QSocketNotifier::Read);
    QSocketNotifier broken(STDIN_FILENO, QSocketNotifier::Exception);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QObject::connect(&broken, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    loop.exec();
}

int exec(std::istream &in, std::ostream &out, const CLI::Dispatcher &dispatcher, std::function<bool()> inputEnded,
         std::function<void()> awaitInput)
{
    const CLI::InputEndCancels cancels(std::move(inputEnded));
    std::string line;
    for (;;) {
        if (!prompt(out))
            break;
        if (awaitInput) {
            out.flush();
            awaitInput();
        }
        if (!std::getline(in, line))
            break;
        out << line << std::endl;
        dispatcher(line);
        if (dispatcher.isStopped())
            break;
    }
    return dispatcher.status();
}

} // namespace Interactive
} // namespace Main
