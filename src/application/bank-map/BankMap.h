#pragma once
// The bank-select LSB of every pack of the library, kept as a table file of
// the packs store ("key TAB lsb" per line). Only packs with an entry are
// listed by the library root; new packs get the lowest LSB nobody holds.

#include "database/PropertyTree.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Application {
namespace Pack {

class BankMap {
public:
    BankMap() = default;

    // Closes, then opens the table `name` of the store's own folder; a null
    // store or an empty name leaves the map closed.
    BankMap &open(const Database::IStorage *storage, const std::string &name);
    bool isOpen() const { return static_cast<bool>(m_table); }

    bool isExist(const std::string &key) const;
    // The stored LSB; -1 when closed, absent or empty.
    int lsb(const std::string &key) const;
    // 0..127 is stored (and written at once); any other value erases. A
    // change whose write failed leaves the map as the file holds it.
    BankMap &setLsb(const std::string &key, int value);
    BankMap &erase(const std::string &key);
    // The lowest LSB no entry holds; -1 when closed or all are taken.
    int searchLsb() const;
    // The pack that holds an LSB, empty when none does.
    std::string holder(int value) const;

    static bool isValidLsb(int value) { return static_cast<unsigned>(value) < 128u; }
    static std::uint8_t toUint8(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

private:
    void followDisk();

    std::shared_ptr<Database::PropertyTreeTable> m_table;
};

} // namespace Pack

// The file name of the bank map: the "Custom" override of
// "Database/Exterior/Packs/Root/Bank", default ".serial".
std::string bankMapName();

// The LSB recorded for a pack; 255 for none or an invalid one.
std::uint8_t queryLsb(const Database::IStorage &storage, const std::string &key);

} // namespace Application
