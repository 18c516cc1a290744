#pragma once
// The application's entry to the SoundFont converter: a bank becomes voice
// and wave files in a folder, each voice given a program number of its kind
// (normal or drum) and a content file name made of the preset name, its
// icon id and the extension. Progress messages and debug log records follow
// the converter as it goes.

#include "foundation/core/Progress.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Importers {
class sf2_Files;
}

namespace Application {
namespace SoundFontImporter {

// 0 converted, every preset with a program number; 2 converted with some
// presets skipped for want of one; 10 when another conversion runs, the
// source cannot be read or the conversion stopped.
// A conversion stops, with 10, when the progress is cancelled.
// What it made goes into `summary` when one is given (an empty one when
// another conversion runs). With `files`, the voice and wave files are
// held there under the folder's paths rather than written to the disk.
// With `libraryLayout`, the voices are written in the layout the library
// stores them in (Importers::sf2_Context::libraryLayout), for an import
// that stores them as they are.
struct Summary;
int convert(const QString &source, const QString &folder, const QString &logPath, std::uint8_t lsb,
            IProgressSender &progress, Summary *summary = nullptr, Importers::sf2_Files *files = nullptr,
            bool libraryLayout = false);

// What a conversion made: voices written, presets skipped (for want of a
// program number, or with a bank or program number no voice takes), zone
// placements converted of those met, one line for each thing of the bank
// left out or changed, named with why (a preset skipped or renamed, a
// sample refused, a preset that lost zones), and why the conversion
// stopped where the bank names a culprit.
struct Summary {
    QString source;
    int voices = 0;
    int skipped = 0;
    std::uint64_t zones = 0;
    std::uint64_t totalZones = 0;
    QStringList losses;
    QString reason;
};

} // namespace SoundFontImporter
} // namespace Application
