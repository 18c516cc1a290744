#include "AsStreamBuf.h"

#include <QDebug>

namespace Application {
namespace IO {
namespace Detail {

std::int64_t Position::add(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t high = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t low = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > high - b)
        return high;
    if (b < 0 && a < low - b)
        return low;
    return a + b;
}

std::int64_t Position::seekoff(std::int64_t offset, std::ios_base::seekdir direction,
                               std::ios_base::openmode which)
{
    const bool output = (which & std::ios_base::out) != 0;
    std::int64_t limit = output ? highWater : size;
    std::int64_t target = 0;
    if (direction == std::ios_base::beg) {
        target = offset;
    } else if (direction == std::ios_base::cur) {
        target = add(current, offset);
    } else if (direction == std::ios_base::end) {
        if (output) {
            target = add(highWater, offset);
            limit = highWater;
        } else {
            if (isOpen())
                return 0;
            target = add(size, offset);
        }
    } else {
        return 0;
    }
    const std::int64_t old = current;
    current = clamp(std::min(target, limit), 0, size);
    highWater = std::max(highWater, current);
    return current - old;
}

void logPutBackFailure()
{
    QMessageLogger("IO/AsStreamBuf", __LINE__, Q_FUNC_INFO).warning() << "AsInputBuf::pbackfail called.";
}

} // namespace Detail
} // namespace IO
} // namespace Application
