#pragma once
// Whether a file the user dropped or chose is read by an import, judged as
// every import of the program judges it: by its bytes, never by its name. A
// bank named ".dat" is a bank; a text file named ".sf2" is refused, with the
// reason the reader gives ("a text file, not a SoundFont 2 bank").

#include <QString>

namespace FileVerdict {

// Why the file is not taken by a pack import (a pack file or a bank, or a
// file a converter reads), in the reader's words; empty when it may be.
QString packRefusal(const QString &path);

// Why the file is not taken as content of a pack, in the reader's words;
// empty when it may be (its bytes then pick the kind it is stored as).
QString contentRefusal(const QString &path);

// Why the file is not taken as a user wave before its audio is read: no
// file, or bytes of another kind than a WAV or AIFF file ("a SoundFont 2
// bank, not a WAV file"); empty when the wave reader is to judge it.
QString waveRefusal(const QString &path);

// The file's bytes are a SoundFont bank, whatever its name.
bool isSoundFont(const QString &path);

// A file dialog's filters (joined by ";;") with "All files (*)" after them:
// since an import judges a file by its bytes, a file under any name (a bank
// named ".dat") can be chosen without typing its name.
QString withAllFiles(const QString &filters);

} // namespace FileVerdict
