#pragma once
// The records a console command prints, read back: its lines, and one
// TAB-separated field of a record without the quotes a blank put around it.

#include <string>
#include <vector>

namespace ConsoleTest {

inline std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> all;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        all.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return all;
}

// The n-th field (from 0) of the record, empty past its last.
inline std::string column(const std::string &row, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n && start != std::string::npos; ++i) {
        start = row.find('\t', start);
        if (start != std::string::npos)
            ++start;
    }
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = row.find('\t', start);
    std::string field = row.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    return field;
}

} // namespace ConsoleTest
