#include "SystemHelpers.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <mutex>
#include <utility>

namespace {

const QString kFileReferencePrefix = QStringLiteral("file:///.file/id=");

struct ResolverSlot {
    std::mutex mutex;
    FileReferenceResolver::Function function;
};

ResolverSlot &slot()
{
    static ResolverSlot theSlot;
    return theSlot;
}

} // namespace

namespace FileReferenceResolver {

Function install(Function resolver)
{
    ResolverSlot &s = slot();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::swap(s.function, resolver);
    return resolver;
}

QString resolve(const QByteArray &urlUtf8)
{
    Function function;
    {
        ResolverSlot &s = slot();
        std::lock_guard<std::mutex> lock(s.mutex);
        function = s.function;
    }
    if (!function)
        return QString(); // Built in: nothing here can resolve a file reference.
    return function(urlUtf8);
}

} // namespace FileReferenceResolver

QString url2LocalFile(const QUrl &url)
{
    const QString text = url.toString();
    if (!text.startsWith(kFileReferencePrefix, Qt::CaseSensitive))
        return url.toLocalFile();
    return FileReferenceResolver::resolve(text.toUtf8());
}

qint64 freeSpaceAvailable(const QString &path)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}
