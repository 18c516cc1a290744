#pragma once
// For readers that take a path: the input's bytes in a file held in memory
// (named through /proc/self/fd), and one scratch folder for whatever a
// conversion writes, emptied after each input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fuzz {

class MemoryFile {
public:
    MemoryFile();
    ~MemoryFile();
    MemoryFile(const MemoryFile &) = delete;
    MemoryFile &operator=(const MemoryFile &) = delete;

    // Replaces the content; false when it cannot be written.
    bool assign(const std::uint8_t *data, std::size_t size);
    const std::string &path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

// A folder made once per process, removed at its end.
const std::string &scratchFolder();
// Removes every file of the scratch folder.
void emptyScratchFolder();

} // namespace Fuzz
