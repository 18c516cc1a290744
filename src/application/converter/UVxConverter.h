#pragma once
// The driver of the converter program "Vorcast" that lies beside the
// application: every run of it passes through here. Foreign and maker-format
// files become pack files, and the program-change and bank-select numbers
// inside stored content files are rewritten in place.
//
// Each operation starts the program with an argument list (no shell), waits
// for it in a local event loop on the calling thread (events keep being
// processed) and turns its result into the operation's answer. The program
// prints its full signed result as the last line "result=<n>" of its
// standard output, with " error=<errno>" behind when the disk refused one of
// its writes (noted as the calling operation's write failure, see
// IO::WriteFailure); without that line the exit status counts, read as a
// signed byte. A program that cannot start, does not end within the time
// limit (it is terminated, then killed) or ends abnormally answers -1.

#include "VorcastTypes.h"
#include "foundation/core/Progress.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace Importers {
class sf2_Files;
}

namespace Application {
namespace SoundFontImporter {
struct Summary;
}
namespace UVxConverter {

// What /vt and /mlp tell of a voice file.
struct VoiceInfo {
    VoiceInfo() = default;
    VoiceInfo(std::uint8_t msb, std::uint8_t lsb, std::uint8_t pcn, Vorcast::VoiceType type, bool createdOnKt)
        : msb(msb), lsb(lsb), pcn(pcn), type(type), createdOnKt(createdOnKt)
    {
    }
    bool operator==(const VoiceInfo &other) const
    {
        return msb == other.msb && lsb == other.lsb && pcn == other.pcn && type == other.type &&
               createdOnKt == other.createdOnKt;
    }

    std::uint8_t msb = 255;
    std::uint8_t lsb = 255;
    std::uint8_t pcn = 255;
    Vorcast::VoiceType type = Vorcast::VoiceType_Unknown;
    bool createdOnKt = false;
};

// Program-number moves: ((old MSB, old program), (new MSB, new program)).
using MsbPcn = std::pair<std::uint8_t, std::uint8_t>;
using MsbPcnPairVec = std::vector<std::pair<MsbPcn, MsbPcn>>;

// True when the program file exists and may be run.
bool isAvailable();

// Why the last conversion to a pack file on this thread was refused, in a
// reason's words ("a damaged REX file: its loop is out of range", the
// converter program's own last warning); empty when it was not refused or
// nothing tells why.
QString refusal();

// Conversions to a pack file at `output`: an import result (0 success, 5
// and 6 the converter's -4 and -3, 10 any other failure). The SoundFont and
// REX conversions write `output` as a temporary file that the caller reads
// at once: it is not synced to the disk.
int uvi2ppf(const QString &input, std::uint8_t lsb, const QString &output);
int uvx2ppf(const QString &input, const QString &output);
int normalizePPF(const QString &input, std::uint8_t lsb, const QString &output);
// The log lines the converter wrote replace `log`, whatever the result.
int qvx2ppf(const QString &input, std::uint8_t lsb, const QString &output, QStringList &log);
// The SoundFont conversion tells what it made of the bank in `summary`.
int sf2ppf(const QString &input, std::uint8_t lsb, const QString &output, IProgressSender &progress,
           SoundFontImporter::Summary *summary = nullptr);
// Its first half, without the converter: the bank's voice and wave files
// in `folder` (an existing one), or held in `files` under its path; 0, or
// the import result of a failure (10 when the user stopped it). A failed
// conversion keeps its log. With `libraryLayout`, the voices are written in
// the library's layout (SoundFontImporter::convert).
int sf2ToFolder(const QString &input, std::uint8_t lsb, const QString &folder, IProgressSender &progress,
                SoundFontImporter::Summary *summary = nullptr, Importers::sf2_Files *files = nullptr,
                bool libraryLayout = false);
int rex2ppf(const QString &input, std::uint8_t lsb, const QString &output, IProgressSender &progress);

// Bank selects, program and voice type of a voice file; the default record
// when the converter fails.
VoiceInfo getVoiceInfo(const QString &path);

// In-place rewrites: true when the converter answered 0 or more.
bool changeProgramChange(const QString &path, std::uint8_t pc);
bool changeBankSelectLSB(const QString &path, const QString &extension, std::uint8_t lsb);
// True with no moves (no run).
bool changeProgramChangeMapping(const QString &path, const QString &extension, std::uint8_t lsb,
                                const MsbPcnPairVec &mapping);
// A copy with the LSB changed: true only when the converter wrote it (0).
bool createBankSelectLSBChanged(const QString &source, const QString &destination, std::uint8_t lsb);

// What the converter's rewrites of bank selects and program changes do with
// a file, by its extension: a voice's information and the MIDI events of the
// MIDI kinds (songs, styles, multi pads) are rewritten; the files of every
// other kind hold nothing the converter changes (the audio, text and wave
// kinds, the library's own data; and kinds it does not know, left as they
// are with a warning).
enum class EditedKind { Voice, Midi, Plain, Opaque };
EditedKind editedKindOf(const QString &extension);
// Whether the converter's rewrites may change a file of this extension.
inline bool rewritesNumbersIn(const QString &extension)
{
    const EditedKind kind = editedKindOf(extension);
    return kind == EditedKind::Voice || kind == EditedKind::Midi;
}

// One run with the argument list: the converter's signed result, -1 when it
// is missing, cannot start, is killed or ends abnormally.
// With a progress, a cancel asked for while the program runs stops it
// (looked at every tenth of a second) and answers -1.
int callVorcast(const QStringList &arguments, const IProgressSender *progress = nullptr);
// The import result of a converter result.
int toImportResult(int converterResult);

// The program's path: "Vorcast" beside the application.
QString program();
// For tests: another program (empty restores the one beside the
// application), another time limit in milliseconds (0 restores ten
// minutes) and another time a stopped program has to end before it is
// killed (0 restores five seconds). Each answers the setting before.
QString setProgram(const QString &path);
int setTimeout(int milliseconds);
int setTerminateGrace(int milliseconds);

} // namespace UVxConverter
} // namespace Application
