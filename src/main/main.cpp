// Process entry point. The full start-up (options, log, facade, console and
// window modes) arrives with the start-up units; until then the program only
// tells who it is.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltra"));
    QCoreApplication::setApplicationName(QStringLiteral("Ombrel"));
    QTextStream(stdout) << "Ombrel" << Qt::endl;
    return 0;
}
