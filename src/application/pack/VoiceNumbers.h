#pragma once
// The bank-select and program-change numbers of the voices of a pack: read
// from one voice item, laid out as a slot map per MSB, and the rule that
// gives a voice entering a pack a free program-change number (PCN).

#include "application/voice/VsfFacade.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Application {

// Per bank-select MSB, 128 pcnSlots of item keys, one per PCN; an empty key is
// a free slot. Only MSBs some voice uses are present.
using BankSlotMap = std::map<std::uint8_t, std::vector<Database::KeyType>>;

constexpr std::size_t PcnSlotCount = 128;

// Records the voices of one LSB of a store in a slot map.
class ToBankMap {
public:
    ToBankMap(BankSlotMap &map, const Database::IStorage &storage, std::uint8_t lsb)
        : map(map), storage(storage), lsb(lsb)
    {
    }

    // Enters the item of the key when it is a readable voice of the LSB; a
    // later voice of the same MSB and PCN takes the slot over.
    void operator()(const Database::KeyType &key) const;

    // Makes the MSB's 128 pcnSlots when missing, then puts the key into the
    // slot of the PCN when that is below 128.
    static BankSlotMap &assign(BankSlotMap &map, const VsfFacade::VoiceNumber &number, const Database::KeyType &key);

    // The PCN a voice of (msb, pcn) gets when it enters the mapped pack: its
    // own when that slot is free (or past the pcnSlots), else the lowest free
    // slot of the MSB; the voice is then recorded there under `key`. False
    // when all 128 pcnSlots of the MSB are taken (nothing recorded).
    static bool place(BankSlotMap &map, std::uint8_t msb, std::uint8_t pcn, const Database::KeyType &key,
                      std::uint8_t *placed);

    BankSlotMap &map;
    const Database::IStorage &storage;
    std::uint8_t lsb;
};

// Records the voices of one MSB and LSB in 128 pcnSlots indexed by PCN.
class ToVoiceMap {
public:
    ToVoiceMap(std::vector<Database::KeyType> &pcnSlots, const Database::IStorage &storage, std::uint8_t msb,
               std::uint8_t lsb)
        : pcnSlots(pcnSlots), storage(storage), msb(msb), lsb(lsb)
    {
    }

    void operator()(const Database::KeyType &key) const;

    // The three numbers of a voice item and whether it was read: false (and
    // zeros) for no item, a kind that is no voice, no reader or no voice.
    static std::pair<VsfFacade::VoiceNumber, bool> toVoiceNumber(const std::shared_ptr<Database::IBlob> &item);
    // The same; `informed` tells whether the voice has an information
    // section (zeros stand for the numbers of one without).
    static std::pair<VsfFacade::VoiceNumber, bool> toVoiceNumber(const std::shared_ptr<Database::IBlob> &item,
                                                                 bool *informed);

    std::vector<Database::KeyType> &pcnSlots;
    const Database::IStorage &storage;
    std::uint8_t msb;
    std::uint8_t lsb;
};

} // namespace Application
