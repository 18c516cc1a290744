#pragma once
// Whether a small file system of its own can be mounted over a folder in a
// private mount namespace (unshare -rm), as the full-disk tests do: empty
// when it can, else why not, for the test's skip line.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace ConsoleTest {

inline std::string privateTmpfsRefusal(const QString &folder)
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                             QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\""), folder});
    if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
        return std::string();
    return "no private tmpfs can be mounted here (unshare -rm): " + probe.readAllStandardError().toStdString();
}

} // namespace ConsoleTest
