#pragma once
// What a process that ended early leaves behind, and its removal at the next
// start.
//
// Every temporary folder or file the program makes in the system's temporary
// folder is named "ombrel-<owner>-<kind>-XXXXXX" (see temporaryTemplate),
// where the owner is "<pid>.<start>": the process id and the moment the
// process started (clock ticks since the system's boot), so that an id the
// system has handed to another process since the owner ended does not pass
// for the owner. A name of an older build carries the id alone. A file written aside in a
// folder of the user's (an export) is made unnamed where the file system
// allows; where it does not, it is named ".ombrel-<kind>.XXXXXX" and recorded
// in the profile until it is renamed or removed (record / forget).
//
// sweep(), run once at start-up by the instance that holds the profile,
// removes the temporary entries whose owner no longer runs and the recorded
// aside-files of processes that ended. Nothing without the prefix is ever
// removed; an entry owned by a running process stays (where the start of the
// process of that id cannot be read, any process of the id counts).

#include <QString>

namespace Application {
namespace Leftovers {

// A QTemporaryDir / QTemporaryFile template in the system's temporary folder
// for this process: "<temp>/ombrel-<owner>-<kind>-XXXXXX" (and `suffix`).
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

// This process as the names of its entries show it: "<pid>.<start>", or
// "<pid>" where its start cannot be read.
QString ownerText();
// When the process of the id started, in clock ticks since the system's
// boot; 0 when that cannot be read (no such process, no /proc).
unsigned long long startOf(qint64 pid);
// Whether the owner a name shows still runs: a process of the id runs and,
// where the name and the system both tell its start, started then.
bool ownerRuns(const QString &owner);

} // namespace Leftovers
} // namespace Application
