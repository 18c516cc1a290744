#pragma once
// Writes chunks to an output stream with alignment padding.

#include "Chunk.h"

#include <ostream>

namespace Application {
namespace IO {

class ChunkWriter
{
public:
    ChunkWriter(std::ostream &out, Aligner alignment) : m_out(&out), m_alignment(alignment) {}

    // Lets the calling thread's pending events run (user input excluded),
    // pads to the alignment, writes the header and the body, pads again.
    // Nothing is written to a stream that is bad or failed. A chunk whose
    // length does not fit 32 bits, or whose body writes another number of
    // bytes than its length, sets the stream's bad bit: the container would
    // be corrupt.
    ChunkWriter &operator()(const Chunk &chunk);
    // Every chunk of the container, in order.
    ChunkWriter &operator()(const ChunkContainer &chunks);

    std::ostream &stream() const { return *m_out; }
    Aligner alignment() const { return m_alignment; }

private:
    std::ostream *m_out;
    Aligner m_alignment;
};

} // namespace IO
} // namespace Application
