#pragma once
// Stand-ins for the library services of the facade that the pack model uses
// (see README.md here): the bank-select LSB of a pack, the icon bytes of an
// item and the clipboard store.

#include "Include/Database/Interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Application {
namespace PackStandIn {

// The file name of the bank map in the packs store.
std::string bankMapName();

// 0..127 is a bank-select LSB a pack can own.
inline bool isValidLsb(int value) { return static_cast<unsigned>(value) < 128u; }

// The LSB recorded for a pack; 255 for none or an invalid one.
std::uint8_t queryLsb(const Database::IStorage &storage, const std::string &key);

// Records (0..127) or erases (anything else) the LSB of a pack, written at
// once. Used by tests to give packs their LSB.
bool setLsb(const Database::IStorage &storage, const std::string &key, int value);

// Appends the bytes of the item's icon item (the seventh tag field, when it
// names one) to `out`.
template <typename Bytes>
Bytes *icon(const Database::IStorage &store, const Database::IBlob &item, Bytes *out)
{
    Database::Tag tag;
    item.tag(&tag);
    if (tag.title.empty() || !tag.isIqon())
        return out;
    const std::shared_ptr<Database::IBlob> iconItem = store.query(tag.icon);
    if (!iconItem)
        return out;
    const std::shared_ptr<std::istream> in = iconItem->reader();
    if (!in)
        return out;
    char buffer[8192];
    while (in->read(buffer, sizeof buffer) || in->gcount() > 0)
        out->append(buffer, static_cast<int>(in->gcount()));
    return out;
}

// The clipboard store of the application; null when there is none.
Database::IStorage *clipboard();
// Installs the clipboard store (null removes it); answers the one before.
Database::IStorage *setClipboard(Database::IStorage *store);

} // namespace PackStandIn
} // namespace Application
