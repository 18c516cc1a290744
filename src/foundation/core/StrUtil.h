#pragma once
// The scrambler that hides source file names in log lines. It takes no key:
// equal names always scramble to the same text, and unobfuscate undoes it.

#include <QString>

namespace StrUtil {

// Replaces every byte that is not NUL by a printable character (' ' … '~'),
// shifted by an amount that depends only on its position. NUL bytes stay, so
// the length never changes. A null buffer is left alone.
void obfuscate(char *buffer, unsigned long length);

// The opposite shifts: gives back any printable text that obfuscate produced.
void unobfuscate(char *buffer, unsigned long length);

} // namespace StrUtil

// The file-name part of path (after the last '/'), scrambled with
// StrUtil::obfuscate. A null path gives the empty text.
QString arc_debug_obfuscate_filename(const char *path);
