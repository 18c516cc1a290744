#pragma once
// A long copy as it goes: how far it got, told to the operation's progress
// (the file's name and the share done, "huge.wav 42%", a message each time
// the share grows), and the operation's cancel, looked at with every block,
// so that a copy of any size stops within one. A copy may take several
// passes over its bytes (reading them for their digest, then storing them):
// one share counts them all.

#include "Progress.h"

#include <QString>

#include <cstdint>
#include <streambuf>
#include <vector>

namespace Application {

class CopyShare {
public:
    // `size` bytes in all (over every pass).
    CopyShare(IProgressSender &progress, const QString &name, std::uint64_t size);

    void took(std::uint64_t bytes);
    // Whether the progress asked the operation to stop; once it did, so it
    // stays.
    bool stopped();

private:
    void tell();

    IProgressSender &m_progress;
    const QString m_name;
    const std::uint64_t m_size;
    std::uint64_t m_copied = 0;
    int m_told = -1;
    bool m_stopped = false;
};

// Passes the bytes written into it on to `target`, counted in the share,
// until the operation is asked to stop: from then on it takes none, and the
// stream that writes into it fails.
class CopyAsItGoes : public std::streambuf {
public:
    CopyAsItGoes(std::streambuf &target, CopyShare &share) : m_target(target), m_share(share) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize count) override;
    int sync() override { return m_target.pubsync(); }

private:
    std::streambuf &m_target;
    CopyShare &m_share;
};

// Reads `source` a block at a time, counted in the share, until the
// operation is asked to stop: then its input ends there (the reader asks
// the share whether it was stopped). Its position is not the source's.
class ReadAsItGoes : public std::streambuf {
public:
    ReadAsItGoes(std::streambuf &source, CopyShare &share) : m_source(source), m_share(share), m_block(1 << 16) {}

protected:
    int_type underflow() override;

    std::streambuf &m_source;
    CopyShare &m_share;
    std::vector<char> m_block;
    // The source's position just past the block held (from where it stood
    // at first).
    off_type m_end = 0;
};

// As ReadAsItGoes, for a reader that seeks: the reader's position is the
// source's, and it may go back and read bytes again (a wave read a channel
// at a time), each read counted in the share. Once the operation is asked
// to stop, its input ends and every seek fails, so the reader stops within
// one block.
class SeekAsItGoes : public ReadAsItGoes {
public:
    SeekAsItGoes(std::streambuf &source, CopyShare &share);

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
};

} // namespace Application
