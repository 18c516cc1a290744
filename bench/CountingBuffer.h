#pragma once
// A stream buffer that counts what is written to it and keeps nothing, as a
// file stream would hand it on: a writer's figure without a growing string's.

#include <cstdint>
#include <streambuf>

namespace BenchSupport {

class CountingBuffer : public std::streambuf {
public:
    std::uint64_t count = 0;

protected:
    std::streamsize xsputn(const char *, std::streamsize n) override
    {
        count += static_cast<std::uint64_t>(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            ++count;
        return traits_type::not_eof(c);
    }
};

} // namespace BenchSupport
