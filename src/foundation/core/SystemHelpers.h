#pragma once
// Platform helpers for the screens: the local path of a dropped URL and the
// free space of a volume.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QUrl;

// The local path of a dropped URL. An ordinary URL gives the toolkit's
// local-file form (the empty text when it is not a file URL). A file-reference
// URL ("file:///.file/id=…", as the macOS desktop drops them) is resolved by
// the platform's FileReferenceResolver; the empty text when that fails.
QString url2LocalFile(const QUrl &url);

// The bytes available to the user on the volume that holds the folder of
// `path` (the folder part, not `path` itself, so a file that does not exist
// yet works), or -1 when that volume cannot be inspected.
qint64 freeSpaceAvailable(const QString &path);

// The platform layer that turns a file-reference URL into a path. This
// platform has no such URLs and no service that resolves them, so the
// built-in resolver answers the empty text ("cannot resolve"). A test or a
// platform port installs its own.
namespace FileReferenceResolver {

// Takes the URL's full text as UTF-8; answers the path, or the empty text.
using Function = std::function<QString(const QByteArray &urlUtf8)>;

// Installs `resolver` (an empty function restores the built-in one) and
// returns the one it replaces (empty when that was the built-in one).
Function install(Function resolver);

QString resolve(const QByteArray &urlUtf8);

} // namespace FileReferenceResolver
