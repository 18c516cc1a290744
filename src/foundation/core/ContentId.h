#pragma once

namespace Application {
namespace ContentId {

// The content kinds of stored items, always derived from a tag's type text.
enum Type {
    VOICE = 0,
    DRUM = 1,
    STYLE = 2,
    AUDIOSTYLE = 3,
    SONG = 4,
    AUDIOSONG = 5,
    PAD = 6,
    ENSEMBLE = 7,
    REGIST = 8,
    TUNEQUEST = 9,
    PLAYLIST = 10,
    TEXT = 11,
    WAVE = 12,
    HARMOLOOPBANK = 13,
    HARMOLOOPDATA = 14,
    CONTENT = 15,   // a type text that matches no kind
    SLAVE = 16,     // no content of its own: pack files, stored wave data, empty type
    PRESETVOICE = 17,
    PRESETDRUM = 18,
    EMPTY = 19,     // the null kind; never the result of a lookup
};

constexpr int Count = 20;

} // namespace ContentId
} // namespace Application
