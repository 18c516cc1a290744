#pragma once
// The application's entry to the REX loop converter: a loop becomes drum
// kits, normal voices, styles and multi pads in a folder, each voice given a
// program number of its kind and a content file name with its icon id, and
// the list of the files in the order the converter program takes them.
//
// The loop is decoded by the REX library, which is not part of this
// program: it is loaded from the shared object named by the "Custom"
// setting "Importer/REX/Library". Without one (or when it does not load or
// lacks an entry point) REX files cannot be read here.

#include "foundation/core/Progress.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace Application {
namespace REXImporter {

// The "Custom" setting that names the library.
QString librarySettingKey();

// 0 converted; 2 converted with voices left without a program number; 9
// more than 500 slices; 10 any other failure, no library, or a call made
// while another conversion runs. `order` receives the produced file names
// in the converter's order.
int convert(const QString &input, const QString &folder, const QString &logPath, std::uint8_t lsb,
            QStringList &order, IProgressSender &progress);

// Why the last conversion of this thread that failed was refused, in a
// reason's words: no library ("REX files cannot be read here: <why>"), the
// file unreadable, or what in it the library could not take ("a damaged
// REX file: <what>"); empty for a conversion that did not fail or was
// stopped.
QString refusal();
// "<base>.T009.<extension>" for drum kits, "<base>.T010.<extension>" else.
QString withIcon(const QString &base, const QString &extension, bool drum);

// The order of the produced files: drum kits, drum style, drum multi pad,
// normal voices, normal style, normal multi pad, each group by name. Each
// content name is "<base>.uvf", "<base>.sty" or "<base>.pad"; `drumVoices`
// names the voice bases renamed as drum kits.
QStringList orderList(const QStringList &contents, const QStringList &drumVoices);

// The allocation of program numbers, as the conversion core reaches it:
// cleared for an import with its LSB; a voice asking for `wanted` (of the
// drum kits when `drum` is non-zero) gets it when free, else the lowest free
// number, and answers 0; -1 when the kind has none left or the wish is above
// 127 (the import then ends with 2).
void resetAllocation(std::uint8_t lsb);
long long onMakingVoiceFile(const std::string &name, const std::string &newName, std::uint16_t wanted, char drum,
                            std::uint8_t &program, std::uint8_t &lsb);
bool overflowed();
// The import result of the core's result.
int resultOf(long long coreResult, bool overflow);

} // namespace REXImporter
} // namespace Application
