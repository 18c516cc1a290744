#include "main/Interactive.h"

#include "console/Dispatcher.h"

#include <QCoreApplication>
#include <QString>

#include <istream>
#include <ostream>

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

int exec(std::istream &in, std::ostream &out, const CLI::Dispatcher &dispatcher)
{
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
