#include "Progress.h"

#include "PendingEvents.h"


#include <algorithm>
#include <limits>

namespace Application {

BasicProgress::BasicProgress(Callback callback) : m_callback(callback) {}

void BasicProgress::activate()
{
    if (m_status.isEnable())
        return;
    m_status.set();
    emit stateChanged(m_status.isEnable());
}

void BasicProgress::notify() const
{
    if (m_callback != nullptr)
        m_callback();
}

IProgressSender &BasicProgress::reset(int numerator, int denominator)
{
    m_numerator = numerator;
    m_denominator = denominator;
    m_message.clear();
    m_cancel = false;
    if (denominator <= numerator)
        return *this;
    activate();
    emit valueChanged(m_numerator, m_denominator);
    emit messageChanged(m_message);
    notify();
    return *this;
}

IProgressSender &BasicProgress::advance(int steps)
{
    // Computed wide so a large step cannot overflow; capped at the denominator.
    const long long wanted = static_cast<long long>(m_numerator) + steps;
    const int next = static_cast<int>(std::min<long long>(
        std::max<long long>(wanted, std::numeric_limits<int>::min()), m_denominator));
    if (next == m_numerator)
        return *this;
    m_numerator = next;
    emit valueChanged(m_numerator, m_denominator);
    notify();
    return *this;
}

IProgressSender &BasicProgress::setMessage(const QString &message)
{
    const bool same = message == m_message;
    m_message = message;
    if (same)
        return *this;
    if (!message.isEmpty())
        activate();
    emit messageChanged(m_message);
    notify();
    return *this;
}

IProgressSender &BasicProgress::finish()
{
    if (!m_status.isEnable())
        return *this;
    const bool countChanges = m_numerator != m_denominator;
    const bool messageChanges = !m_message.isEmpty();
    m_numerator = m_denominator;
    m_message.clear();
    if (countChanges)
        emit valueChanged(m_denominator, m_denominator);
    if (messageChanges)
        emit messageChanged(m_message);
    if (countChanges || messageChanges)
        notify();
    return *this;
}

namespace Progress {
namespace Type {

Standard::Standard() : BasicProgress(&Standard::sendActiveSens) {}

void Standard::sendActiveSens()
{
    processPendingEvents();
}

} // namespace Type
} // namespace Progress

} // namespace Application
