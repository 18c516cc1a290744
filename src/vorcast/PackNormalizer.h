#pragma once
// "/n": a pack file read and written again with the pack's bank-select LSB
// given to its items. The chunk list is kept as it is (pack entries first,
// then one BLOB per item in file order); only the FBIN body of an item whose
// EEXT names a voice or a MIDI kind changes, by the same rules as the
// in-place rewrites. Every other item (user waves "s", wave files "APCp",
// any file) passes through as it is, streamed, in bounded memory.
//
// The input comes from outside: it must start with "XPFH", and every chunk
// length is checked against the bytes that are left (and every sub-chunk
// against its BLOB) before anything is read or allocated for it.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace Vorcast {
namespace PackNormalizer {

// How an item's file bytes are given the LSB. `reads` tells by its EEXT
// whether an item may change at all: only such an item's bytes are read
// (one at a time), every other passes through streamed. `change` takes its
// EEXT and bytes and answers whether it changed them; warnings go to the
// list.
struct ItemRule {
    std::function<bool(const QByteArray &extension)> reads;
    std::function<bool(const QByteArray &extension, QByteArray &bytes, QStringList &warnings)> change;
};

// 0 written, -2 failed (damaged input, nothing written).
std::int32_t normalize(const QString &input, const QString &output, const ItemRule &rule, QStringList &warnings);

// True for an EEXT whose bytes pass through unread.
bool isStreamed(const QByteArray &extension);

} // namespace PackNormalizer
} // namespace Vorcast
