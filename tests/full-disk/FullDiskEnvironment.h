#pragma once
// The environment of a run with the full disk preloaded (FullDiskPreload.cpp):
// the files under `folder` find `room` bytes (negative: as many as they ask),
// and the bytes taken after each write there are reported into `report`.
// With a `ledger` file, the room is shared by the program and every program
// it starts (the converter); with `namesFull`, no new name can be made there
// once the room is gone, and each name refused is reported into `refused`.

#include "common/PreloadEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace TestSupport {

inline void preloadFullDisk(QProcessEnvironment &environment, const QString &preload, const QString &folder,
                            const QString &report, qint64 room, const QString &ledger = QString(),
                            bool namesFull = false, const QString &refused = QString())
{
    environment.insert(QStringLiteral("LD_PRELOAD"), preload);
    environment.insert(QStringLiteral("OMBREL_TEST_FULL_FOLDER"), folder);
    environment.insert(QStringLiteral("OMBREL_TEST_FULL_REPORT"), report);
    if (room >= 0)
        environment.insert(QStringLiteral("OMBREL_TEST_FULL_ROOM"), QString::number(room));
    if (!ledger.isEmpty())
        environment.insert(QStringLiteral("OMBREL_TEST_FULL_SHARED"), ledger);
    if (namesFull)
        environment.insert(QStringLiteral("OMBREL_TEST_FULL_NAMES"), QStringLiteral("1"));
    if (!refused.isEmpty())
        environment.insert(QStringLiteral("OMBREL_TEST_FULL_REFUSED"), refused);
    letSanitizedRunsPreload(environment);
}

// The bytes taken after each write the run reported into `report`, in
// increasing order (none when it reported nothing).
inline std::vector<qint64> reportedWrites(const QString &report)
{
    std::vector<qint64> writes;
    for (const QByteArray &line : reportedLines(report))
        writes.push_back(line.toLongLong());
    std::sort(writes.begin(), writes.end());
    return writes;
}

// The new names the run was refused, as it reported them into `refused`:
// each what made it ("open", "link", "mkdir", "rename"), a blank, its path.
inline QStringList refusedNames(const QString &refused)
{
    QStringList names;
    for (const QByteArray &line : reportedLines(refused))
        names << QString::fromLocal8Bit(line);
    return names;
}

} // namespace TestSupport
