#pragma once
// The base of every node of the voice tree that owns tables: reading the
// table forms of the voice file, and packing the tables into the table area
// of the instrument record.
//
// Table references. A record refers to a table by a 16-bit number: 0..0x7FFF
// an entry of the voice's address table, 0x8000 | p the instrument's preset
// table p, 0xFFFF no table. While a record is written (or sized), each of its
// own tables takes the next packaged number from the node's counter
// (Calculate16bitTableNumber). An owner numbers a child's tables by
// SetPackagedTableNumber(counter) on the child, letting the child write or
// size its record, then continuing from the child's
// GetAssignedPackagedTableNumber(). The voice common starts a voice at 0;
// after its element records the counter is the number of address-table
// entries. Writing and sizing number the same way. A voice needing more
// than MAX_PACKAGED_TABLES numbers cannot be written: the caller checks
// PackagedTableCountFits after the sizing pass, before any byte is written.
//
// The table area, after the element records at address A: the address
// table (one 32-bit entry per packaged number, holding the stream position
// of that table's data, in record byte order), then the table data, one
// table after another in the order of the voice tree. Equal tables are
// stored once; their entries share the position.

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf_uvf_serializer.h"
#include "vsf_uvf_table.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace VSF {

class UVF_COMPLEX_SERIALIZER : public UVF_SERIALIZER {
public:
    static constexpr std::uint16_t NO_TABLE = 0xFFFF;
    static constexpr std::uint16_t PRESET_TABLE = 0x8000;
    static constexpr std::uint32_t MAX_PACKAGED_TABLES = 0x8000;
    static constexpr unsigned int DATA_TABLE_BIN_SIZE = 132;

    UVF_COMPLEX_SERIALIZER() = default;
    UVF_COMPLEX_SERIALIZER(const UVF_COMPLEX_SERIALIZER &) = default;
    UVF_COMPLEX_SERIALIZER &operator=(const UVF_COMPLEX_SERIALIZER &) = default;
    ~UVF_COMPLEX_SERIALIZER() override = default;

    // --- Numbering ----------------------------------------------------------
    // How many numbers this node took since SetPackagedTableNumber.
    virtual unsigned int GetPackagedTableNumber() const { return counter_ - base_; }
    virtual void SetPackagedTableNumber(unsigned int n) { base_ = counter_ = n; }
    // The next number to give.
    virtual unsigned int GetAssignedPackagedTableNumber() const { return counter_; }

    // --- Table area ---------------------------------------------------------
    // Appends this node's tables to the voice-wide lists (SetValidTableTo),
    // writes the new ones that have no earlier equal from `dataAddress` on,
    // and fills the address-table entries (at `addressTableAddress` + 4 *
    // packaged number) of all of them. Answers the bytes of table data
    // written (address entries not counted). A collected table without a
    // valid packaged number, or one that needs no output, fails the node
    // before any of its bytes is written (0). An owner's override calls the
    // base for its own tables, then each child with the data address
    // advanced by what was written so far, and answers the sum.
    virtual unsigned int MakeBinOfTableArea(std::ostream &os, unsigned int addressTableAddress, unsigned int dataAddress,
                                            std::vector<const UVF_TABLE *> &tables, std::vector<unsigned int> &tableAddresses,
                                            std::vector<const UVF_CNTN_DATA *> &cntnData,
                                            std::vector<unsigned int> &cntnAddresses, const UVF_BINARY_SETTING &setting) const;
    // The same walk without writing: the bytes MakeBinOfTableArea would write.
    virtual unsigned int GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables,
                                                   std::vector<unsigned int> &tableAddresses,
                                                   std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                   std::vector<unsigned int> &cntnAddresses,
                                                   const UVF_BINARY_SETTING &setting) const;

    // --- Reading (the reader stands on the table element's start tag and
    // ends on its end tag) ---------------------------------------------------
    // Attribute "number" (missing or empty: "number attribute: Empty.",
    // level 0), then the children in any order: name, presetTable, table,
    // bp{index, value} (at most 31), number, idNumber, and sens for a
    // UVF_TABLE_SENS. Fields without a child keep their values. A bad number
    // logs "<child>: Invalid value." / ": Out of range." (level 3, 0x1F000)
    // and throws on; a bad value inside "table" reads as 0 (with the
    // conversion's message); a 32nd bp logs "break point: Max count over."
    // and fails. False for an element without children.
    virtual bool LoadTABLE(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_TABLE *table);
    // Children idNumber, name, sampleSize, timeResolution, loopStart,
    // loopEnd and data (blank-separated; a piece that is not a number throws
    // std::invalid_argument without a message). The own-data flag and the
    // packaged number are not touched.
    virtual bool LoadTABLE(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_CNTN_DATA *data);
    virtual bool SetTABLEPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_TABLE *table);
    virtual bool SetTABLEPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_CNTN_DATA *data);
    // Children text and number; marks the value present when read whole.
    virtual bool LoadTextAndNumber(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_TEXT_AND_NUMBER &value);
    virtual bool SetTextAndNumberPrm(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_TEXT_AND_NUMBER &value);

    // --- Selection, sizes and writers --------------------------------------
    // Append this node's tables that are to be written for the setting (only
    // tables for which NeedTABLEROMOut is true). The base appends nothing.
    virtual void SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const;
    virtual void SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &data, const UVF_BINARY_SETTING &setting) const;
    // Data and breakpoint tables; own continuous data with samples.
    virtual bool NeedTABLEROMOut(const UVF_TABLE &table) const;
    virtual bool NeedTABLEROMOut(const UVF_CNTN_DATA &data) const;
    virtual unsigned int GetTableBinSize(const UVF_TABLE &table) const;
    // Records the table's address under its packaged number, then writes it
    // (a breakpoint table as the data table it converts to). Answers the
    // bytes of table data (132), 0 when nothing was written.
    virtual unsigned int MakeTableBin(std::ostream &os, const UVF_TABLE &table, unsigned int addressTableAddress,
                                      const IWORD_ENDIAN &endian) const;
    virtual unsigned int GetTableBinSize(const UVF_CNTN_DATA &data) const;
    virtual unsigned int MakeTableBin(std::ostream &os, const UVF_CNTN_DATA &data, unsigned int addressTableAddress,
                                      const IWORD_ENDIAN &endian) const;
    // 0x08 0 0 0, then the 128 values.
    virtual unsigned int MakeTableDTBin(std::ostream &os, const UVF_TABLE &table, const IWORD_ENDIAN &endian) const;
    // 0x10 0 0 n, then n (position, value) byte pairs (n = bpNum in 0..31).
    virtual unsigned int MakeTableBPBin(std::ostream &os, const UVF_TABLE &table, const IWORD_ENDIAN &endian) const;
    // 0x20 0 0 sizeCode, timeResolution, sample count, loopStart, loopEnd
    // (16 bits each, record order), then the samples least significant byte
    // first. A sample size other than 1, 2 or 4 logs "sampleSize: Invalid
    // value." and throws std::domain_error before anything is written; its
    // size (GetCNTNBinSize) is 0 with the same message, so the sizing pass
    // refuses the record before any byte is written.
    virtual unsigned int MakeCNTNBin(std::ostream &os, const UVF_CNTN_DATA &data, const IWORD_ENDIAN &endian) const;
    virtual unsigned int GetTableDTBinSize(const UVF_TABLE &table) const;
    virtual unsigned int GetTableBPBinSize(const UVF_TABLE &table) const;
    virtual unsigned int GetCNTNBinSize(const UVF_CNTN_DATA &data) const;

    // The reference of a table in a record (see the top of this file). Own
    // tables take the next packaged number (stored in the table).
    virtual std::uint16_t Calculate16bitTableNumber(UVF_TABLE *table);
    virtual std::uint16_t Calculate16bitTableNumber(UVF_CNTN_DATA *data);
    // A sensitivity in percent as 4 bits: below 7 -> 0, above 100 -> 15,
    // else rint(s / 6.25) - 1.
    virtual std::uint8_t Get4bitSensitivity(const UVF_SENS &sens) const;
    // Whether the two would write the same bytes (kind and content; names
    // and numbers play no part). Breakpoint tables match in any point order
    // as long as they convert to the same data (two points at one position:
    // the later wins, so their order matters).
    virtual bool SameAs(const UVF_TABLE *a, const UVF_TABLE *b) const;
    virtual bool SameAs(const UVF_CNTN_DATA *a, const UVF_CNTN_DATA *b) const;

    // Writes the current stream position into address-table entry
    // `tableNumber` and returns to it. Answers 4.
    unsigned int WriteTableOfsAdrs(std::ostream &os, unsigned short tableNumber, unsigned int addressTableAddress,
                                   const IWORD_ENDIAN &endian) const;

    // Passes over one table element (which has children, so its text cannot
    // be read to skip it). Answers what reading it answers.
    bool SkipTable(const UVF_VERSION &version, XML_STREAM_READER *reader);

    // Turns a breakpoint table into a data table in place: points at
    // positions 0..127 set their value (low 8 bits; a later point at the same
    // position wins), positions 0 and 127 are anchors (0 unless set), and the
    // entries between are on straight lines, rounded half away from zero.
    // False, changing nothing, for another kind.
    bool ConvertBPToDATA(UVF_TABLE &table) const;
    // Fills the data entries strictly between `from` and `to` on the line
    // between their values. False when `to` < `from` or either is above 127.
    bool LinearInterpolation(UVF_TABLE &table, unsigned char from, unsigned char to) const;

    // False (with "table: Max count over.", level 3, code 0x1F000) when a
    // voice numbered more tables than a record can refer to.
    static bool PackagedTableCountFits(std::uint32_t count);
    // Whether every table and continuous data collected for a table area
    // can be written (own kinds, usable sample sizes). Reports nothing: the
    // table-area walk that collected them reported what it refused.
    static bool TableAreaWritable(const std::vector<const UVF_TABLE *> &tables,
                                  const std::vector<const UVF_CNTN_DATA *> &cntnData);

protected:
    // Continues this node's numbering from `n` (a child's next number) while
    // keeping where it began, so GetPackagedTableNumber still counts every
    // number this node and its children took.
    void SetAssignedPackagedTableNumber(unsigned int n) { counter_ = n; }

private:
    unsigned int TableArea(std::ostream *os, unsigned int addressTableAddress, unsigned int dataAddress,
                           std::vector<const UVF_TABLE *> &tables, std::vector<unsigned int> &tableAddresses,
                           std::vector<const UVF_CNTN_DATA *> &cntnData, std::vector<unsigned int> &cntnAddresses,
                           const UVF_BINARY_SETTING &setting) const;
    std::uint16_t TakeNumber(std::int32_t &packagedNumber);
    // ConvertBPToDATA's work on the first `n` breakpoints, reporting nothing.
    void FillFromBreakPoints(UVF_TABLE &table, int n) const;

    std::uint32_t base_ = 0;
    std::uint32_t counter_ = 0;
};

}  // namespace VSF
