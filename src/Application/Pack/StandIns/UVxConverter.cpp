#include "Application/Pack/StandIns/UVxConverter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace Application {
namespace PackStandIn {
namespace UVxConverter {

namespace {

QString &programSlot()
{
    static QString path;
    return path;
}

QString threeDigits(std::uint8_t value) { return QString::number(value).rightJustified(3, QLatin1Char('0')); }

// The converter's signed result: the last line of its standard output when
// that is a number (exit statuses hold only 0..255), else its exit status;
// -1 when it cannot be started or does not end normally.
int callVorcast(const QStringList &arguments)
{
    const QString path = program();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isExecutable())
        return -1;
    QProcess process;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    process.start(path, arguments, QIODevice::ReadWrite);
    if (!ended)
        loop.exec();
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart)
        return -1;
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    bool ok = false;
    const int printed = lines.isEmpty() ? 0 : lines.last().trimmed().toInt(&ok);
    return ok ? printed : process.exitCode();
}

} // namespace

QString program()
{
    if (!programSlot().isEmpty())
        return programSlot();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Vorcast");
}

QString setProgram(const QString &path)
{
    const QString before = programSlot();
    programSlot() = path;
    return before;
}

bool createBankSelectLSBChanged(const QString &source, const QString &destination, std::uint8_t lsb)
{
    return callVorcast({QStringLiteral("/modify"), QStringLiteral("CVLSB"), threeDigits(lsb), source, destination}) == 0;
}

bool changeProgramChange(const QString &path, std::uint8_t pc)
{
    return callVorcast({QStringLiteral("/modify-pc"), threeDigits(pc), path}) >= 0;
}

} // namespace UVxConverter
} // namespace PackStandIn
} // namespace Application
