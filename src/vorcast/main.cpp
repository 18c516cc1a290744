// Vorcast: the converter program the application runs beside itself. One
// command line per run; warnings go to standard error one per line, and the
// last line of standard output is "result=<n>" with the full signed result,
// since an exit status holds only its low byte, and " error=<errno>" when
// the disk refused one of its writes.

#include "application/voice/VoiceKeywords.h"
#include "vorcast/Vorcast.h"

#include <QCoreApplication>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

// The converter's error output carries warnings, one per line, which the
// application logs as its own warnings: the libraries' debugging and
// information messages stay out of it.
void toErrorOutput(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(&toErrorOutput);
    QCoreApplication application(argc, argv);
    Vorcast::installTerminationCleanup();
    Application::VsfFacade::startUp();

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QStringList warnings;
    int error = 0;
    const std::int32_t result = Vorcast::run(arguments, warnings, &error);
    for (const QString &warning : warnings)
        std::fprintf(stderr, "%s\n", warning.toLocal8Bit().constData());
    std::fprintf(stdout, "%s\n", Vorcast::resultLine(result, error).toLatin1().constData());
    std::fflush(stdout);
    return result & 0xFF;
}
