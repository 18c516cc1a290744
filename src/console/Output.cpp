#include "console/Output.h"

namespace CLI {

Output::Output(std::ostream *target) : std::ostream(nullptr)
{
    m_buffer.target = target;
    rdbuf(&m_buffer);
}

void Output::setChange(const std::string &change)
{
    m_hasChange = true;
    m_change = change;
}

bool Output::takeChange(std::string *change)
{
    const bool had = m_hasChange;
    if (change != nullptr)
        *change = had ? m_change : std::string();
    m_hasChange = false;
    m_change.clear();
    return had;
}

Output *Output::of(std::ostream &out)
{
    return dynamic_cast<Output *>(&out);
}

Output::Buffer::int_type Output::Buffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (target != nullptr)
        target->put(traits_type::to_char_type(c));
    return c;
}

std::streamsize Output::Buffer::xsputn(const char *text, std::streamsize count)
{
    if (count > 0 && target != nullptr)
        target->write(text, count);
    return count;
}

int Output::Buffer::sync()
{
    if (target != nullptr)
        target->flush();
    return 0;
}

} // namespace CLI
