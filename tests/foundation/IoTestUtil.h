#pragma once
// Helpers of the file and stream tests: the logged texts of one level, a
// pattern of bytes, and stream buffers that count how their bytes are asked for.

#include "foundation/MessageCapture.h"

#include <QStringList>

#include <algorithm>
#include <streambuf>
#include <string>

namespace OmbrelTest {

// `n` bytes in a pattern that a read from the wrong place shows.
inline std::string pattern(std::size_t n)
{
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

inline QStringList textsOf(const TestSupport::MessageCapture &capture, QtMsgType type)
{
    QStringList out;
    for (const TestSupport::CapturedMessage &m : capture.messages())
        if (m.type == type)
            out << m.text;
    return out;
}

// Hands out bytes and counts block reads and single-byte reads; cannot seek.
class CountingBuf : public std::streambuf
{
public:
    explicit CountingBuf(std::string bytes) : m_bytes(std::move(bytes)) {}
    int blockReads = 0;
    int singleReads = 0;
    std::size_t consumed() const { return m_at; }

protected:
    std::streamsize xsgetn(char *out, std::streamsize n) override
    {
        ++blockReads;
        const std::streamsize left = static_cast<std::streamsize>(m_bytes.size() - m_at);
        const std::streamsize take = std::min(n, left);
        m_bytes.copy(out, static_cast<std::size_t>(take), m_at);
        m_at += static_cast<std::size_t>(take);
        return take;
    }
    int_type underflow() override
    {
        ++singleReads;
        return m_at < m_bytes.size() ? traits_type::to_int_type(m_bytes[m_at]) : traits_type::eof();
    }
    int_type uflow() override
    {
        ++singleReads;
        return m_at < m_bytes.size() ? traits_type::to_int_type(m_bytes[m_at++]) : traits_type::eof();
    }

private:
    std::string m_bytes;
    std::size_t m_at = 0;
};

// Accepts at most limit bytes, then refuses; counts block writes.
class LimitedSink : public std::streambuf
{
public:
    explicit LimitedSink(std::size_t limit) : m_limit(limit) {}
    std::string bytes;
    int blockWrites = 0;
    int singleWrites = 0;

protected:
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        ++blockWrites;
        const std::streamsize take = std::min<std::streamsize>(n, static_cast<std::streamsize>(m_limit - bytes.size()));
        bytes.append(s, static_cast<std::size_t>(take));
        return take;
    }
    int_type overflow(int_type c) override
    {
        ++singleWrites;
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (bytes.size() >= m_limit)
            return traits_type::eof();
        bytes.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    std::size_t m_limit;
};

} // namespace OmbrelTest
