#pragma once
// The waits of the link's tests. A test never races a fixed time: where the
// instrument answers, the link's own waits (the search's window, the
// exchanges' time-outs) are a day, which no exchange that is answered lasts
// (a search of listed addresses ends as soon as each has answered); where
// the instrument is scripted to stay silent, nothing but the wait can end
// it and it may be short. The test's own waits for an event have one guard
// against a hang.

namespace NetworkTest {

// A wait of the link no run lasts.
constexpr int kDayMs = 24 * 60 * 60 * 1000;
// The test's guard against a hang, for every wait for an event.
constexpr int kGuardMs = 120000;

} // namespace NetworkTest
