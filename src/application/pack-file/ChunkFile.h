#pragma once
// Writing a run of top-level chunks as a file, shared by the pack file
// export and the installation file: the length every chunk may declare, the
// write itself with its progress and cancel, and the aside-file a named file
// is written to before it takes its place.

#include "foundation/core/Progress.h"
#include "foundation/io/Chunk.h"
#include "AsideFile.h"

#include <QString>

#include <cstdint>
#include <ostream>
#include <string>

namespace Application {
namespace PackFile {

// The largest body a top-level chunk may declare: what is left of the
// 32-bit length once the header and padding of the chunk around it fit.
constexpr std::uint64_t kMaxChunkLength = 0xFFFFFFE0u;

// The first chunk of the container longer than kMaxChunkLength; null for none.
const IO::Chunk *firstOverlong(const IO::ChunkContainer &container);

// Writes the chunks to the stream aligned to 4 bytes, one progress step a
// chunk, and flushes the stream. A cancel asked through the progress writes
// no further chunk, nor does anything after a chunk the stream refused.
// True when every chunk went out and the stream is good.
bool writeChunks(const IO::ChunkContainer &container, std::ostream &out, IProgressSender &progress);

// A file at a path the user named, written aside in the path's folder (see
// AsideFile) and put in its place only once whole; until then, and when it
// is not placed, the file already at the path stays as it was.
class ChunkFile {
public:
    // `kind` names the aside-file (see AsideFile).
    ChunkFile(const std::string &path, const QString &kind);
    ChunkFile(const ChunkFile &) = delete;
    ChunkFile &operator=(const ChunkFile &) = delete;

    // The folder the file is written in: the path's, "/" at the root, "."
    // for a bare name.
    const std::string &folder() const { return m_folder; }
    // The file's name, as a progress shows it.
    QString title() const;
    // Whether the aside-file could be made.
    bool isOpen() const { return m_aside.fd() >= 0; }
    // The stream into the aside-file.
    std::ostream &stream() { return m_out; }
    // Ends the file at the stream's position: bytes past it (written, then
    // sought back over) go. False when that fails.
    bool cutHere();
    // Syncs the written file and renames it over the path.
    bool place() { return m_aside.place(m_path); }
    // The system's error of the step that failed: making or placing the
    // aside-file, else the first write the disk refused; 0 for none.
    int error() const { return m_aside.error() != 0 ? m_aside.error() : m_buffer.error(); }

private:
    std::string m_path;
    std::string m_folder;
    AsideFile m_aside;
    DescriptorBuf m_buffer;
    std::ostream m_out;
};

} // namespace PackFile
} // namespace Application
