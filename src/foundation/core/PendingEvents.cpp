#include "PendingEvents.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>

namespace Application {

void processPendingEvents()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    using Clock = std::chrono::steady_clock;
    constexpr Clock::duration kEvery = std::chrono::milliseconds(10);
    thread_local Clock::time_point last;
    const Clock::time_point now = Clock::now();
    if (last != Clock::time_point() && now - last < kEvery)
        return;
    last = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace Application
