#include "UnsavedItems.h"

#include <fstream>

namespace Database {
namespace Detail {

const char kUnsavedMark[] = ".unsaved";

std::string unsavedText(const std::vector<UnsavedItem> &items)
{
    std::string text;
    for (const UnsavedItem &item : items)
        text += item.first + '\t' + item.second + '\n';
    return text;
}

std::vector<UnsavedItem> readUnsaved(const std::string &path)
{
    std::vector<UnsavedItem> items;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 >= line.size())
            continue;
        items.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return items;
}

std::string keeperPath(const std::string &folder, const std::string &keeper)
{
    if (!keeper.empty() && keeper[0] == '/')
        return keeper.find("/../") == std::string::npos ? keeper : std::string();
    if (keeper.empty() || keeper == "." || keeper == ".." || keeper.find('/') != std::string::npos)
        return std::string();
    return folder + "/" + keeper;
}

bool fileNames(const std::string &path, const std::string &text)
{
    if (text.empty() || path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Blocks overlapping by the text's length less one, so that a text that
    // spans two blocks is found.
    constexpr std::size_t kBlock = 1 << 16;
    std::string carried;
    std::string block(kBlock, '\0');
    while (in) {
        in.read(&block[0], static_cast<std::streamsize>(block.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0)
            break;
        const std::string window = carried + block.substr(0, got);
        if (window.find(text) != std::string::npos)
            return true;
        carried = window.size() >= text.size() ? window.substr(window.size() - (text.size() - 1)) : window;
    }
    return false;
}

} // namespace Detail
} // namespace Database
