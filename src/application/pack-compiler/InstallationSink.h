#pragma once
// Where the top-level chunks of an installation file go as they are made:
// into a container that holds the whole file, written afterwards (toFile),
// or straight into the file itself (StreamedFile), so that the compile holds
// no section and no item whole, whatever the bank.

#include "foundation/core/Progress.h"
#include "foundation/io/Chunk.h"
#include "application/pack-file/ChunkFile.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace Application {
namespace PPI {

class Sink {
public:
    virtual ~Sink() = default;
    // Appends one top-level chunk.
    virtual void append(const IO::Chunk &chunk) = 0;
    // The stream the ROM generator makes the wave image of the ROM type in;
    // null when none can be made.
    virtual std::shared_ptr<std::ostream> waveImage(int romType) = 0;
    // Appends the wave section of the image made in waveImage() for the ROM
    // type: the body lengths of its wave and its stream chunk (0 where
    // absent).
    virtual std::pair<std::uint64_t, std::uint64_t> appendWaves(int romType) = 0;
};

// The whole file in a container: the wave image is made in a stream of its
// own (`makeWaves`: in memory, or a temporary file), which the section's
// chunks read when the container is written.
class ContainerSink : public Sink {
public:
    using MakeStream = std::function<std::shared_ptr<std::iostream>()>;
    ContainerSink(IO::ChunkContainer &out, MakeStream makeWaves)
        : m_out(out), m_makeWaves(std::move(makeWaves))
    {
    }
    void append(const IO::Chunk &chunk) override { m_out.push_back(chunk); }
    std::shared_ptr<std::ostream> waveImage(int romType) override;
    std::pair<std::uint64_t, std::uint64_t> appendWaves(int romType) override;

private:
    IO::ChunkContainer &m_out;
    MakeStream m_makeWaves;
    std::shared_ptr<std::iostream> m_waves;
};

// The file at a path written as it is made, aside in the path's folder and
// put in its place once whole (PackFile::ChunkFile): every chunk appended
// goes out at once; the wave image goes into the file as the generator makes
// it, laid out as the wave section the container form gives, byte for byte.
// A chunk longer than a chunk may be, a write the disk refuses, or a cancel
// asked through the progress stops the writing; the file is then never
// placed.
class StreamedFile : public Sink {
public:
    StreamedFile(const std::string &path, IProgressSender &progress);
    ~StreamedFile() override;
    StreamedFile(const StreamedFile &) = delete;
    StreamedFile &operator=(const StreamedFile &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    const std::string &folder() const { return m_file.folder(); }
    QString title() const { return m_file.title(); }
    // The system's error of the step that failed; 0 for none.
    int error() const { return m_file.error(); }

    void append(const IO::Chunk &chunk) override;
    std::shared_ptr<std::ostream> waveImage(int romType) override;
    std::pair<std::uint64_t, std::uint64_t> appendWaves(int romType) override;

    // Whether every chunk so far went out whole.
    bool good() const { return !m_tooLong && !m_cancelled && m_file.stream().good(); }
    // Whether a chunk was longer than a chunk may declare.
    bool tooLong() const { return m_tooLong; }
    bool cancelled() const { return m_cancelled; }
    // The top-level chunks written, by identifier and length (their bodies
    // are not kept).
    const IO::ChunkContainer &written() const { return m_written; }
    // Starts the file again from its first byte, as if nothing had been
    // appended.
    void restart();
    // Flushes, cuts the file at its end, syncs it and renames it over the
    // path; false (the path as it was) when anything failed before or now.
    bool place();

private:
    class WaveImage;
    bool admit(std::uint64_t length);

    mutable PackFile::ChunkFile m_file;
    IProgressSender &m_progress;
    IO::ChunkContainer m_written;
    std::shared_ptr<WaveImage> m_waves;
    bool m_tooLong = false;
    bool m_cancelled = false;
};

} // namespace PPI
} // namespace Application
