#include "XPIDProvider.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

namespace Application {
namespace IO {

namespace {

constexpr std::int32_t kQuotient = 44488;  // 2147483647 / 48271
constexpr std::int32_t kRemainder = 3399;  // 2147483647 % 48271

std::uint32_t reduce(std::uint32_t value)
{
    const std::uint32_t state = value % XPIDProvider::kModulus;
    return state == 0 ? 1u : state;
}

std::uint32_t fromClocks()
{
    const auto now = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const auto wall = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    const auto thread = static_cast<std::uint64_t>(std::hash<std::thread::id>()(std::this_thread::get_id()));
    std::uint64_t mixed = now ^ (wall * 0x9E3779B97F4A7C15ull) ^ (thread << 17);
    mixed ^= mixed >> 33;
    mixed *= 0xFF51AFD7ED558CCDull;
    mixed ^= mixed >> 33;
    return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

} // namespace

// 0 until seeded: the start-up seeder below runs before main; generate()
// seeds for itself if it is called by another start-up object first.
std::atomic<std::uint32_t> XPIDProvider::_generator{0};

namespace {

constexpr const char *kRandomDevice = "/dev/urandom";

struct StartupSeed {
    StartupSeed() { XPIDProvider::seed(XPIDProvider::seedValue(kRandomDevice)); }
};

const StartupSeed theStartupSeed;

} // namespace

std::uint32_t XPIDProvider::seedValue(const char *path)
{
    if (path) {
        std::ifstream device(path, std::ios::in | std::ios::binary);
        unsigned char bytes[4] = {};
        if (device.read(reinterpret_cast<char *>(bytes), sizeof bytes) && device.gcount() == sizeof bytes)
            return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
                   | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    }
    try {
        std::random_device device;
        return static_cast<std::uint32_t>(device());
    } catch (...) {
        return fromClocks();
    }
}

std::uint32_t XPIDProvider::next(std::uint32_t state)
{
    // A state outside 1 … 2147483646 is brought back into it first, so the
    // sequence never reaches 0.
    const std::int32_t s = static_cast<std::int32_t>(reduce(state));
    const std::int32_t hi = s / kQuotient;
    const std::int32_t lo = s % kQuotient;
    std::int32_t t = static_cast<std::int32_t>(kMultiplier) * lo - kRemainder * hi;
    if (t < 0)
        t += static_cast<std::int32_t>(kModulus);
    return static_cast<std::uint32_t>(t);
}

std::uint32_t XPIDProvider::generate()
{
    std::uint32_t current = _generator.load(std::memory_order_relaxed);
    if (current == 0) {
        const std::uint32_t seeded = reduce(seedValue(kRandomDevice));
        if (_generator.compare_exchange_strong(current, seeded, std::memory_order_relaxed))
            current = seeded;
    }
    std::uint32_t following = next(current);
    while (!_generator.compare_exchange_weak(current, following, std::memory_order_relaxed))
        following = next(current);
    return following;
}

std::vector<std::uint8_t> XPIDProvider::serialize(std::uint32_t number)
{
    return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
            static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

void XPIDProvider::seed(std::uint32_t value)
{
    _generator.store(reduce(value), std::memory_order_relaxed);
}

} // namespace IO
} // namespace Application
