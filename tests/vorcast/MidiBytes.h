#pragma once
// Small Standard MIDI Files for the converter's tests, built from their
// event bytes.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace VorcastTest {

inline QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    const std::uint32_t n = std::uint32_t(body.size());
    out.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    return out + body;
}

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A format-1 file with the given track bodies (each ended by its own bytes:
// the caller adds the end-of-track event where it wants one) and chunks.
inline QByteArray midiFile(const std::vector<QByteArray> &tracks, const QByteArray &extraChunks = QByteArray())
{
    QByteArray out = chunk("MThd", bytes({0, 1, 0, int(tracks.size()), 0x01, 0xE0}));
    for (const QByteArray &track : tracks)
        out += chunk("MTrk", track);
    return out + extraChunks;
}

// The end-of-track meta event with its delta time.
inline QByteArray endOfTrack()
{
    return bytes({0x00, 0xFF, 0x2F, 0x00});
}

} // namespace VorcastTest
