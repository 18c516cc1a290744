#pragma once
// The compiled-in style sheets (and any ".qss" file) as text.

#include <QString>

// The text of the ".qss" file at `path` (decoded as UTF-8 up to its first
// zero byte), or `path` itself when it does not end in ".qss" or cannot be
// opened. The returned text is shared and overwritten by the next successful
// load: copy it at once.
const QString &loadStyleSheetFile(const QString &path);
