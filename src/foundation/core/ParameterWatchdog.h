#pragma once
// A change watch: remembers a value of a source when it is made and calls
// its callback once when it ends, if the value then differs (by ==). An
// operation takes a watch before it writes, so a notification goes out only
// when the watched value really changed.

#include <functional>
#include <utility>

namespace Application {
namespace Parameter {

// How a watch reads a value of type Value from a Source; specialised per
// source kind next to the source.
template <typename Source, typename Value>
struct Watched;

template <typename Source, typename Value>
class Watchdog {
public:
    Watchdog(const Source &source, std::function<void()> callback)
        : m_source(source), m_snapshot(Watched<Source, Value>::read(source)), m_callback(std::move(callback))
    {
    }

    ~Watchdog()
    {
        if (m_callback && !(Watched<Source, Value>::read(m_source) == m_snapshot))
            m_callback();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    const Source &m_source;
    const Value m_snapshot;
    std::function<void()> m_callback;
};

} // namespace Parameter
} // namespace Application
