#pragma once
// What a test process finds in a temporary folder it let the program's code
// use: this process's owner file there (which holds the process's
// temporaries while it lives, and goes when it ends) is none of what a
// step left behind.

#include "foundation/core/Leftovers.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The names, less that of this process's owner file in `folder`.
inline QStringList withoutOwnerFile(QStringList names, const QString &folder)
{
    names.removeAll(QFileInfo(Application::Leftovers::ownerFile(folder)).fileName());
    return names;
}

// The entries of the folder (hidden ones too) that are not this process's
// owner file.
inline QStringList leftIn(const QString &folder)
{
    return withoutOwnerFile(
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        folder);
}

} // namespace TestSupport
