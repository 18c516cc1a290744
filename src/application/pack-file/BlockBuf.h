#pragma once
// An output buffer that holds what is written in a block of 64 KiB and
// hands it on, by the subclass's drain, when the block is full and on a
// flush.

#include <streambuf>

namespace Application {
namespace PackFile {

class BlockBuf : public std::streambuf {
protected:
    BlockBuf() { emptyBlock(); }
    // Hands on the bytes from pbase() to pptr() and empties the block; false
    // when they could not all be taken.
    virtual bool drain() = 0;
    void emptyBlock() { setp(m_block, m_block + sizeof m_block); }

    int_type overflow(int_type c) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    char m_block[1 << 16];
};

} // namespace PackFile
} // namespace Application
