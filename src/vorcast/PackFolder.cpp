#include "vorcast/PackFolder.h"

#include "application/pack-file/FolderPack.h"
#include "vorcast/Scratch.h"

#include <QFileInfo>

namespace Vorcast {
namespace PackFolder {

std::int32_t pack(const QString &folder, const QString &output, const QString *orderList,
                  const VoiceReader &readVoice, QStringList &warnings, Scratch::Durability durability)
{
    Application::PackFile::FolderPack packed;
    if (!packed.read(folder, orderList, readVoice, warnings))
        return -2;
    const QByteArray title = QFileInfo(output).completeBaseName().toUtf8();
    const bool written = Scratch::writeOver(
        output, [&](QFileDevice &out) { return packed.write(out, title); }, durability);
    if (!written) {
        warnings << QStringLiteral("cannot write \"%1\"").arg(output);
        return -2;
    }
    return 0;
}

} // namespace PackFolder
} // namespace Vorcast
