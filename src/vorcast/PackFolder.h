#pragma once
// "/p": a folder of converted files packed into one pack file, as
// Application/PackFile/FolderPack lays it out (the SoundFont import packs in
// its own process the same way). The pack's title is the output's complete
// base name.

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
// Called from several threads at once.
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
