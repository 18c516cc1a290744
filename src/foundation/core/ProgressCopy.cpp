#include "ProgressCopy.h"

#include <algorithm>

namespace Application {

CopyShare::CopyShare(IProgressSender &progress, const QString &name, std::uint64_t size)
    : m_progress(progress), m_name(name), m_size(size)
{
    tell();
}

void CopyShare::took(std::uint64_t bytes)
{
    m_copied += bytes;
    tell();
}

bool CopyShare::stopped()
{
    if (!m_stopped && m_progress.isCancel())
        m_stopped = true;
    return m_stopped;
}

void CopyShare::tell()
{
    const int share = m_size > 0 ? int(std::min(m_copied, m_size) * 100 / m_size) : 100;
    if (share == m_told)
        return;
    m_told = share;
    m_progress.setMessage(QStringLiteral("%1 %2%").arg(m_name).arg(share));
}

CopyAsItGoes::int_type CopyAsItGoes::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (m_share.stopped())
        return traits_type::eof();
    const int_type put = m_target.sputc(traits_type::to_char_type(c));
    m_share.took(traits_type::eq_int_type(put, traits_type::eof()) ? 0 : 1);
    return put;
}

std::streamsize CopyAsItGoes::xsputn(const char *data, std::streamsize count)
{
    if (m_share.stopped())
        return 0;
    const std::streamsize put = m_target.sputn(data, count);
    m_share.took(std::uint64_t(std::max<std::streamsize>(put, 0)));
    return put;
}

ReadAsItGoes::int_type ReadAsItGoes::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (m_share.stopped())
        return traits_type::eof();
    const std::streamsize got = m_source.sgetn(m_block.data(), std::streamsize(m_block.size()));
    if (got <= 0)
        return traits_type::eof();
    m_end += got;
    m_share.took(std::uint64_t(got));
    setg(m_block.data(), m_block.data(), m_block.data() + got);
    return traits_type::to_int_type(*gptr());
}

SeekAsItGoes::SeekAsItGoes(std::streambuf &source, CopyShare &share) : ReadAsItGoes(source, share)
{
    m_end = std::max<off_type>(off_type(m_source.pubseekoff(0, std::ios_base::cur, std::ios_base::in)), 0);
}

SeekAsItGoes::pos_type SeekAsItGoes::seekoff(off_type offset, std::ios_base::seekdir way,
                                             std::ios_base::openmode which)
{
    const pos_type failed(off_type(-1));
    if (m_share.stopped())
        return failed;
    const off_type here = m_end - off_type(egptr() - gptr());
    if (way == std::ios_base::cur)
        return offset == 0 ? pos_type(here) : seekpos(pos_type(here + offset), which);
    if (way == std::ios_base::beg)
        return seekpos(pos_type(offset), which);
    const pos_type end = m_source.pubseekoff(offset, std::ios_base::end, std::ios_base::in);
    if (end == failed)
        return failed;
    m_end = off_type(end);
    setg(m_block.data(), m_block.data(), m_block.data());
    return end;
}

SeekAsItGoes::pos_type SeekAsItGoes::seekpos(pos_type position, std::ios_base::openmode)
{
    const pos_type failed(off_type(-1));
    if (m_share.stopped())
        return failed;
    const off_type to = off_type(position);
    // Within the block held: no read again.
    const off_type start = m_end - off_type(egptr() - eback());
    if (to >= start && to <= m_end) {
        setg(eback(), eback() + (to - start), egptr());
        return position;
    }
    const pos_type at = m_source.pubseekpos(position, std::ios_base::in);
    if (at == failed)
        return failed;
    m_end = off_type(at);
    setg(m_block.data(), m_block.data(), m_block.data());
    return at;
}

} // namespace Application
