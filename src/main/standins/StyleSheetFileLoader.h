#pragma once
// Stand-in home of the style-sheet loader of the GUI shell (see README.md
// here).

#include <QString>

// For a text ending in ".qss": the file's bytes (Latin-1, up to the first
// NUL), held in one process-wide text that each successful call replaces;
// when the file cannot be opened, the argument itself. Any other text is
// taken to be a style sheet already and returned unchanged.
const QString &loadStyleSheetFile(const QString &nameOrSheet);
