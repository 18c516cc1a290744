#pragma once
// The checks a file given to an import passes before its reader sees it,
// judged by the file's bytes, never by its name: a bank named ".dat" is a
// bank; a text file named ".sf2" is refused with the reason the reader gives
// ("a text file, not a SoundFont 2 bank"). The console's commands and the
// window's drops and choosers ask the same questions here, so both give the
// same reason for the same file.

#include <QString>

#include <initializer_list>
#include <string>

namespace Application {
namespace ImportCheck {

// Why the path (in the file system's own encoding) is no file an import can
// read, empty when it is one: "no such file", "a folder, not a file", "a
// pipe, not a file", "a device, not a file" (a device such as /dev/zero never
// ends), "not a regular file", and for a file that does not open "cannot be
// read (<the system's reason>)".
std::string notAFile(const std::string &localPath);

// Why the bytes at the path are not for a reader of `wanted` ("a WAV
// file"): "a SoundFont 2 bank, not a WAV file" when they are a kind of file
// the program knows and `takes` (the signature kinds the reader reads:
// "wav", "aif", "sf2", "ppf") does not hold it; empty otherwise, and the
// reader judges the bytes. A text file counts as a kind only where
// `textIsWrong` says so (the converters read formats whose bytes may look
// like text).
std::string wrongContent(const QString &path, std::initializer_list<const char *> takes, const std::string &wanted,
                         bool textIsWrong);

// Why a file is not read as the kind its name claims: its bytes show no
// kind with a signature while its suffix names one ("x.sf2" holding text:
// "a text file, not a SoundFont 2 bank"); empty otherwise, and the bytes
// pick the reader.
std::string unmetClaim(const QString &path);

// Why a file's bytes are not read: the content checks every read passes,
// and for a voice file "not a voice file" or, when the voice library
// complained, its own first complaint ("volume: Invalid value."), which
// `byVoiceLibrary` marks. An empty reason when the file may be read.
struct ReadRefusal {
    std::string reason;
    bool byVoiceLibrary = false;
};
ReadRefusal readRefusal(const QString &path);

} // namespace ImportCheck
} // namespace Application
