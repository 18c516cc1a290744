#include "importers/sf2_files.h"

#include <cstdlib>
#include <filesystem>

namespace Importers {

namespace {

class DiskFiles final : public sf2_Files {
public:
    std::FILE *create(const std::string &path, bool exclusive) override
    {
        return std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
    }
    bool close(const std::string &, std::FILE *file) override { return std::fclose(file) == 0; }
    bool exists(const std::string &path) override { return std::filesystem::exists(path); }
    bool rename(const std::string &from, const std::string &to) override
    {
        return std::rename(from.c_str(), to.c_str()) == 0;
    }
    void remove(const std::string &path) override { std::remove(path.c_str()); }
};

} // namespace

sf2_Files &sf2_DiskFiles()
{
    static DiskFiles files;
    return files;
}

void sf2_MemoryFiles::Free::operator()(char *bytes) const
{
    std::free(bytes);
}

sf2_MemoryFiles::~sf2_MemoryFiles()
{
    // Files a failed conversion left open.
    for (auto &open : m_open) {
        std::fclose(open.first);
        std::free(open.second->data);
    }
}

std::FILE *sf2_MemoryFiles::create(const std::string &path, bool exclusive)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (exclusive && m_files.count(path) != 0)
        return nullptr;
    for (const auto &open : m_open)
        if (exclusive && open.second->path == path)
            return nullptr;
    auto held = std::make_unique<Open>();
    held->path = path;
    std::FILE *file = open_memstream(&held->data, &held->size);
    if (!file)
        return nullptr;
    m_open.emplace(file, std::move(held));
    return file;
}

bool sf2_MemoryFiles::close(const std::string &, std::FILE *file)
{
    std::unique_ptr<Open> open;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_open.find(file);
        if (found == m_open.end())
            return false;
        open = std::move(found->second);
        m_open.erase(found);
    }
    // The buffer and its length are final once the stream is closed.
    const bool written = std::fclose(file) == 0;
    Held held;
    held.data.reset(open->data);
    held.size = open->size;
    const std::lock_guard<std::mutex> lock(m_mutex);
    Held &slot = m_files[open->path];
    m_bytes -= slot.size;
    m_bytes += held.size;
    slot = std::move(held);
    return written;
}

bool sf2_MemoryFiles::exists(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_files.count(path) != 0;
}

bool sf2_MemoryFiles::rename(const std::string &from, const std::string &to)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(from);
    if (found == m_files.end())
        return false;
    if (from == to)
        return true;
    Held held = std::move(found->second);
    m_files.erase(found);
    Held &slot = m_files[to];
    m_bytes -= slot.size;
    slot = std::move(held);
    return true;
}

void sf2_MemoryFiles::remove(const std::string &path)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end())
        return;
    m_bytes -= found->second.size;
    m_files.erase(found);
}

bool sf2_MemoryFiles::find(const std::string &path, const char **data, std::size_t *size) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    if (found == m_files.end())
        return false;
    *data = found->second.data.get();
    *size = found->second.size;
    return true;
}

std::vector<std::string> sf2_MemoryFiles::paths(const std::string &prefix) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> found;
    for (auto it = m_files.lower_bound(prefix); it != m_files.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        found.push_back(it->first);
    return found;
}

std::size_t sf2_MemoryFiles::bytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

}  // namespace Importers
