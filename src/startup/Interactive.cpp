#include "Interactive.h"

#include "console/Dispatcher.h"
#include "console/LongRun.h"

#include <QCoreApplication>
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

bool standardInputEnded()
{
    if (std::cin.rdbuf() != nullptr && std::cin.rdbuf()->in_avail() > 0)
        return false;
#ifdef __GLIBC__
    // Bytes the C library has read ahead are lines still to come.
    if (stdin->_IO_read_ptr < stdin->_IO_read_end)
        return false;
#endif
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    if (::poll(&watched, 1, 0) != 1 || (watched.revents & (POLLIN | POLLHUP)) == 0)
        return false;
    int left = 0;
    if (::ioctl(STDIN_FILENO, FIONREAD, &left) != 0)
        return false;
    return left == 0;
}

int exec(std::istream &in, std::ostream &out, const CLI::Dispatcher &dispatcher, std::function<bool()> inputEnded)
{
    const CLI::InputEndCancels cancels(std::move(inputEnded));
    std::string line;
    for (;;) {
        if (!prompt(out))
            break;
        if (!std::getline(in, line))
            break;
        out << line << std::endl;
        dispatcher(line.c_str());
        if (dispatcher.isStopped())
            break;
    }
    return dispatcher.status();
}

} // namespace Interactive
} // namespace Main
