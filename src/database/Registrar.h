#pragma once
// Output sinks that keep the index items of a whole pack: the registrar
// records each tag assigned to it as a new content-less child of a pack,
// numbered by its position; the unregistrar removes children by key.

#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <string>

namespace Database {
namespace Manipulator {

class Registrar {
public:
    // Empty dates are taken from the clock.
    Registrar(IPack *pack, const std::string &created, const std::string &modified);

    // An empty tag only moves the counter on; any other tag is registered
    // under "<pack key>/<counter>" with the registrar's dates.
    Registrar &operator=(const Tag &tag);
    Registrar &operator*() { return *this; }
    Registrar &operator++() { return *this; }
    Registrar &operator++(int) { return *this; }

    std::uint64_t counter() const { return counter_; }

private:
    IPack *pack_;
    std::string created_;
    std::string modified_;
    std::uint64_t counter_ = 0;
};

class Unregistrar {
public:
    explicit Unregistrar(IPack *pack) : pack_(pack) {}
    Unregistrar &operator=(const KeyType &key);
    Unregistrar &operator*() { return *this; }
    Unregistrar &operator++() { return *this; }
    Unregistrar &operator++(int) { return *this; }

private:
    IPack *pack_;
};

} // namespace Manipulator
} // namespace Database
