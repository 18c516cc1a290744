#pragma once
// What a process that ended early leaves behind, and its removal at the next
// start.
//
// Every temporary folder or file the program makes in the system's temporary
// folder is named "ombrel-<pid>-<kind>-XXXXXX" (see temporaryTemplate): the
// process id tells whether its owner still runs. A file written aside in a
// folder of the user's (an export) is made unnamed where the file system
// allows; where it does not, it is named ".ombrel-<kind>.XXXXXX" and recorded
// in the profile until it is renamed or removed (record / forget).
//
// sweep(), run once at start-up by the instance that holds the profile,
// removes the temporary entries whose owner no longer runs and the recorded
// aside-files of processes that ended. Nothing without the prefix is ever
// removed; an entry owned by a running process stays.

#include <QString>

namespace Application {
namespace Leftovers {

// A QTemporaryDir / QTemporaryFile template in the system's temporary folder
// for this process: "<temp>/ombrel-<pid>-<kind>-XXXXXX" (and `suffix`).
QString temporaryTemplate(const QString &kind, const QString &suffix = QString());

// The file name prefix of a hidden aside-file of the kind: ".ombrel-<kind>".
QString asidePrefix(const QString &kind);

// Records a named aside-file of this process in the profile's list (when a
// sweep set the profile), and forgets it once renamed or removed.
void record(const QString &path);
void forget(const QString &path);

// Removes what ended processes left: in `temporary` (the system's temporary
// folder when empty), and the aside-files listed in the profile, which
// becomes the place of this process's own list. Answers how many entries
// went.
int sweep(const QString &profile, const QString &temporary = QString());

// True when a process of the id runs (or cannot be told apart from one).
bool isRunning(qint64 pid);

} // namespace Leftovers
} // namespace Application
