#pragma once
// What a process that ended early leaves behind, and its removal at the next
// start.
//
// A run owns its temporaries by a lock it holds while it lives. Before it
// makes its first temporary in a folder it puts an owner file there,
// "ombrel-<owner>-owner", already locked (an advisory flock, which the
// kernel drops when the process ends, however it ends, in whatever process
// namespace it runs); every temporary folder or file it makes there is named
// "ombrel-<owner>-<kind>-XXXXXX" (see temporaryTemplate and temporaryName).
// The owner text "<pid>.<random>" only tells the owners apart: no process id
// is ever taken for a sign of life. A file written aside in a folder of the
// user's (an export) is made unnamed where the file system allows; where it
// does not, it is named ".ombrel-<kind>.XXXXXX" and recorded in the profile,
// with its owner file, until it is renamed or removed (record / forget).
//
// sweep(), run once at start-up by the instance that holds the profile,
// removes the temporary entries whose owner file no live process holds (or
// that have none) and the recorded aside-files of owners that ended. An
// entry of an older build, whose owner "<pid>.<start>" (the process's start
// in clock ticks) came with no owner file, is kept while a process of this
// namespace has that id and that start. Nothing without the prefix and an
// owner of that shape is ever removed.

#include <QString>

namespace Application {
namespace Leftovers {

// A QTemporaryDir / QTemporaryFile template in the system's temporary folder
// for this process: "<temp>/ombrel-<owner>-<kind>-XXXXXX" (and `suffix`).
QString temporaryTemplate(const QString &kind, const QString &suffix = QString());

// The leading part of the name of a temporary of this process in `folder`
// (the system's temporary folder when empty): "ombrel-<owner>-<kind>", the
// folder's owner file held from then on.
QString temporaryName(const QString &kind, const QString &folder = QString());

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

// This process as the names of its entries show it: "<pid>.<random>".
QString ownerText();
// The owner file of an owner in a folder: "<folder>/ombrel-<owner>-owner".
QString ownerFile(const QString &folder, const QString &owner = ownerText());
// Whether a live process (this one included) holds the lock of the owner
// file; false when there is no such file.
bool isHeld(const QString &ownerFile);

} // namespace Leftovers
} // namespace Application
