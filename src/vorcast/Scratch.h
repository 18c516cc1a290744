#pragma once
// Files written by the converter: every one goes to a new unique file beside
// its target first and is put in place by one rename over it, so the target
// holds the old bytes or the new ones at every moment. The file being
// written is known to the termination handler, which removes it.

#include "foundation/io/FileSystem.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace Vorcast {
namespace Scratch {

// Writes the bytes over `target`; false (target untouched, nothing left
// behind) when any step fails. The replacement is told to `observer` (see
// FileSystem::overwrite).
bool writeOver(const QString &target, const QByteArray &bytes,
               const Application::IO::FileSystem::ReplaceObserver &observer = {});

// Whether a file written is made durable before it takes its name: Synced
// (the default) syncs it to the disk, then renames it and syncs the folder;
// Unsynced only renames it, for a temporary file that its caller reads at
// once and deletes (a crash loses that caller's whole run anyway).
enum class Durability { Synced, Unsynced };

// Writes what `produce` writes into the file over `target`; `produce`
// answers false to give up.
bool writeOver(const QString &target, const std::function<bool(QFileDevice &file)> &produce,
               Durability durability = Durability::Synced,
               const Application::IO::FileSystem::ReplaceObserver &observer = {});

void installTerminationCleanup();

} // namespace Scratch
} // namespace Vorcast
