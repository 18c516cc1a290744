#pragma once
// Where a content file of the packs store lies on disk, for the commands that
// edit content files in place. The store folder is owned by the application
// facade, which sits above this layer: it announces the folder once it has
// opened the packs store.

#include "foundation/store/Interfaces.h"

#include <QString>

namespace Database {
namespace Unofficial {

// Set by the facade: its profile folder, "/", and the packs store setting
// ("Database/Exterior/Packs", default "Packs").
void setBaseDirectory(const QString &folder);
// The folder of the packs store; empty until the facade has set it.
QString basedir_();
// The item's key, its path below that folder.
KeyType filename_(const IBlob &item);

} // namespace Unofficial
} // namespace Database
