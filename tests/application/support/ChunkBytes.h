#pragma once
// A chunk as the installation file holds it: written at four-byte alignment.

#include "foundation/io/ChunkWriter.h"

#include <sstream>
#include <string>

namespace ApplicationTest {

inline std::string bytesOf(const Application::IO::Chunk &chunk)
{
    std::ostringstream out;
    Application::IO::ChunkWriter(out, Application::IO::Aligner{4})(chunk);
    return out.str();
}

} // namespace ApplicationTest
