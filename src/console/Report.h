#pragma once
// The reasons and warnings commands give: why a file given to a command is
// not read, what an import left out or changed, and the failure that ends a
// command. One text per case, whichever command meets it.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace Application {
namespace PackFile {
struct KeptItem;
}
} // namespace Application

namespace CLI {
namespace Report {

// Prints "warning:<command> <text>" at once, before the final line.
void warning(std::ostream &out, const char *command, const std::string &text);

// Before a wave file is taken: a warning line when the file's loop cannot
// be used (it ends past the wave's data, or before it starts), for the wave
// then plays once.
void loopWarning(std::ostream &out, const char *command, const std::string &path);

// After an import that stored what it could: one warning line per item left
// out ("not imported: NAME[: reason]"), then one per item kept with
// something wrong in it ("kept with its program changes unmoved: NAME").
// Every command that imports a pack file tells its items so.
void importWarnings(std::ostream &out, const char *command, const QStringList &leftOut,
                    const std::vector<Application::PackFile::KeptItem> &kept);

// The reason of an import's result code (a pack import result above 2).
std::string importFailure(int code);

// Why a file given to an import is not read, empty when it may be: the
// content checks every read passes, and for a voice file, the voice
// library's own first complaint when it does not read as a voice
// ("volume: Invalid value.").
std::string fileRefusal(const QString &path);

// Why the bytes at the path are not for a reader of `wanted` ("a WAV
// file"): "a SoundFont 2 bank, not a WAV file" when they are a kind of file
// the program knows and `takes` (the signature kinds the reader reads:
// "wav", "aif", "sf2", "ppf") does not hold it; empty otherwise, and the
// reader judges the bytes.
// A text file counts as a kind only where `textIsWrong` says so (the
// converters read formats whose bytes may look like text).
std::string wrongContent(const std::string &path, std::initializer_list<const char *> takes, const char *wanted,
                         bool textIsWrong = true);

// Why a file given as an item is not read as the kind its name claims:
// its bytes show no kind with a signature while its suffix names one
// ("x.sf2" holding text: "a text file, not a SoundFont 2 bank"); empty
// otherwise, and the bytes pick the reader.
std::string unmetClaim(const std::string &path);

// Why the path is no file a command can read, empty when it is one: "no
// such file", "a folder, not a file", "a pipe, not a file", "a device, not a
// file" (a device such as /dev/zero never ends).
std::string notAFile(const std::string &path);

// Why an export could not write its file at the path, after the path and a
// colon: the system's reason when the write gave one ("no space left on the
// device"), else what the path's folder tells (no such folder, a name too
// long for the file system, a folder that cannot be written, a folder of
// that name), else `otherwise`.
std::string unwritable(const QString &path, const QString &reason, const std::string &otherwise);

// Why an export may not write its file at the path, empty when it may: a
// path in one of the library's own folders (over an index, beside a pack's
// items) would be taken for the library's, and is refused saying so.
std::string insideLibrary(const QStringList &libraryFolders, const QString &path);
// The same, failing the command with that reason.
void refuseInsideLibrary(const QStringList &libraryFolders, const QString &path);

// The warning for a name the program stored under a numbered one:
// "\"#0\" is stored as \"#0 001\": <why>", the why being that the name
// would read as a row, an LSB or a key when it does, else `taken` (where
// given: "the pack holding one of that name").
std::string numbered(const std::string &from, const std::string &to, const std::string &taken = std::string());

// Why an audio file is no wave the instruments can play ("not sampled at
// 44100 Hz", "truncated WAV file"), empty when it may be one: what a user
// wave import or a voice's bank refuses it for.
std::string waveRefusal(const std::string &path);

} // namespace Report
} // namespace CLI
