#include "Unofficial.h"

namespace Database {
namespace Unofficial {

namespace {

QString &baseDirectory()
{
    static QString folder;
    return folder;
}

} // namespace

void setBaseDirectory(const QString &folder)
{
    baseDirectory() = folder;
}

QString basedir_()
{
    return baseDirectory();
}

KeyType filename_(const IBlob &item)
{
    return item.key();
}

} // namespace Unofficial
} // namespace Database
