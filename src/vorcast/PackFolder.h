#pragma once
// "/p": a folder of converted files packed into one pack file. The items are
// the names of the order list, in its order (a name missing as written is
// the one file that matches it ignoring case), or every "*.uvf" file of the
// folder in byte order of the names; then one wave item per wave file that
// the voices name, in byte order, typed "APCp". The pack's title is the
// output's complete base name.
//
// Names from the list and from the voices must be plain file names: nothing
// outside the folder is read. Bodies are streamed from the files.
//
// The reader of voices is called from several threads at once.

#include "vorcast/Scratch.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace VSF {
class VOICEDATA;
}

namespace Vorcast {
namespace PackFolder {

// Reads a voice file's bytes as the program reads voices; null for none.
using VoiceReader = std::function<std::unique_ptr<VSF::VOICEDATA>(const QByteArray &bytes)>;

// 0 written, -2 failed (nothing written). The voice files are read on a
// few threads (Importers::sf2_WorkerCount); the pack file is the same
// whatever their number. The output is synced to the disk unless
// `durability` says it is a temporary file.
std::int32_t pack(const QString &folder, const QString &output, const QString *orderList,
                  const VoiceReader &readVoice, QStringList &warnings,
                  Scratch::Durability durability = Scratch::Durability::Synced);

} // namespace PackFolder
} // namespace Vorcast
