#pragma once
// The converter program's work, as a library: the program itself (main.cpp)
// only registers the voice types, runs one command line and prints its
// result. Tests run the same commands in process.
//
// A command line is told by its first word and its number of arguments, then
// by fixed words at fixed places; paths are never scanned for words, since
// they start with "/" themselves.
//
// Results: 0 done, 1 nothing to change (the file untouched, no copy
// written), -2 failed (nothing written). Every file written goes to a unique
// file beside its target and is put in place by one rename.

#include "application/converter/VorcastTypes.h"

#include "foundation/io/FileSystem.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Vorcast {

enum Result : std::int32_t {
    Result_Done = 0,
    Result_Unchanged = 1,
    Result_Failed = -2,
};

// Bit of `/vt`'s result that tells a voice made on the instrument's terms.
constexpr std::int32_t kCreatedOnKtBit = 1 << 16;

// Runs one command line (without the program name); warnings are appended,
// one per entry. A failed run whose write the disk refused (no space left,
// an input/output error, ...) gives the system's error number in `error`;
// 0 otherwise. The replacements of the files a change writes over (the
// /modify commands, a log) are told to `observer` (see
// FileSystem::overwrite): a test stops or fails one there.
std::int32_t run(const QStringList &arguments, QStringList &warnings, int *error = nullptr,
                 const Application::IO::FileSystem::ReplaceObserver &observer = {});

// The text printed as the last line of standard output: "result=<n>", and
// " error=<errno>" behind it when the disk refused a write.
QString resultLine(std::int32_t result, int error = 0);

// Makes a termination signal remove the file being written before the
// program ends. The program calls it once at start.
void installTerminationCleanup();

} // namespace Vorcast
