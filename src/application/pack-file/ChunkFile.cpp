#include "ChunkFile.h"

#include "foundation/io/ChunkWriter.h"
#include "foundation/io/FileSystem.h"

#include <algorithm>

namespace Application {
namespace PackFile {

namespace {

std::string folderOf(const std::string &path)
{
    std::string folder = IO::BasicPath<char>(path).directory();
    if (folder.empty() && !path.empty() && path[0] == '/')
        folder = "/";
    if (folder.empty())
        folder = ".";
    return folder;
}

} // namespace

const IO::Chunk *firstOverlong(const IO::ChunkContainer &container)
{
    const auto found = std::find_if(container.begin(), container.end(),
                                    [](const IO::Chunk &chunk) { return chunk.length > kMaxChunkLength; });
    return found == container.end() ? nullptr : &*found;
}

bool writeChunks(const IO::ChunkContainer &container, std::ostream &out, IProgressSender &progress)
{
    IO::ChunkWriter writer(out, IO::Aligner{4});
    bool cancelled = false;
    for (const IO::Chunk &chunk : container) {
        if ((cancelled = progress.isCancel()))
            break;
        writer(chunk);
        if (!out.good())
            break;
        progress.increment();
    }
    out.flush();
    return out.good() && !cancelled;
}

ChunkFile::ChunkFile(const std::string &path, const QString &kind)
    : m_path(path), m_folder(folderOf(path)), m_aside(m_folder, kind), m_buffer(m_aside.fd()), m_out(&m_buffer)
{
}

bool ChunkFile::cutHere()
{
    m_out.flush();
    const std::streamoff at = m_out.tellp();
    if (at < 0 || !m_out.good())
        return false;
    return ::ftruncate(m_aside.fd(), static_cast<off_t>(at)) == 0;
}

QString ChunkFile::title() const
{
    return QString::fromLocal8Bit(IO::BasicPath<char>::tail(m_path, "/", m_path).c_str());
}

} // namespace PackFile
} // namespace Application
