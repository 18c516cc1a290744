#include "vsf_uvf_complex_serializer.h"

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_read_util.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#define VSF_UNIT_FILE "vsf/voice_base/vsf_uvf_complex_serializer"

namespace VSF {

namespace {

constexpr std::uint32_t CODE = MSGCODE_TABLE;

// The table's own number, informational only: a bad text is reported and
// the reading goes on.
void ReadTableNumber(XML_STREAM_READER *reader, std::int32_t &number)
{
    const NUMBER_ATTRIBUTE rule{"number", VMSG::LEVEL_NOTE, BAD_NUMBER::KEEP, "number attribute"};
    ReadNumberAttribute(reader, rule, CODE, number);
}

bool IsOwnKind(std::int32_t kind)
{
    return kind == UVF_TABLE::KIND_DATA || kind == UVF_TABLE::KIND_BREAK_POINT;
}

int UsedBreakPoints(const UVF_TABLE &table)
{
    return std::clamp<std::int32_t>(table.bpNum, 0, UVF_TABLE::MAX_BREAK_POINTS);
}

std::uint32_t SampleMask(std::int32_t sampleSize)
{
    return sampleSize == 2 ? 0xFFFFu : (sampleSize == 4 ? 0xFFFFFFFFu : 0xFFu);
}

bool UsableSampleSize(std::int32_t size)
{
    return size == 1 || size == 2 || size == 4;
}

void ReportBadSampleSize()
{
    VSF_LOG(VMSG::LEVEL_ERROR, CODE, "sampleSize: Invalid value.");
}

bool ValidPackagedNumber(std::int32_t n)
{
    return n >= 0 && static_cast<std::uint32_t>(n) < UVF_COMPLEX_SERIALIZER::MAX_PACKAGED_TABLES;
}

void ReportBadPackagedNumber()
{
    VSF_LOG(VMSG::LEVEL_ERROR, CODE, "packagedTableNumber: Out of range.");
}

// Writes `value` into the address-table entry `entry` and comes back.
void WriteAddressEntry(std::ostream &os, unsigned int addressTableAddress, std::uint32_t entry, std::uint32_t value,
                       const IWORD_ENDIAN &endian)
{
    const std::streampos back = os.tellp();
    LIB::StretchSeekp(CODE, os, static_cast<std::streamoff>(addressTableAddress) + 4 * static_cast<std::streamoff>(entry));
    BIN_SINK sink(&os, endian);
    sink.Put32(value);
    if (back != std::streampos(-1))
        LIB::StretchSeekp(CODE, os, back);
}

}  // namespace

// --- Reading -------------------------------------------------------------------

bool UVF_COMPLEX_SERIALIZER::LoadTABLE(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_TABLE *table)
{
    if (!reader || !table || !reader->IsStartElement())
        return false;
    ReadTableNumber(reader, table->number);
    reader->ReadNextStartElement();
    table->bpNum = 0;
    return Load(reader, [&] { return SetTABLEPrm(version, reader, table); });
}

bool UVF_COMPLEX_SERIALIZER::LoadTABLE(const UVF_VERSION &version, XML_STREAM_READER *reader, UVF_CNTN_DATA *data)
{
    if (!reader || !data || !reader->IsStartElement())
        return false;
    ReadTableNumber(reader, data->number);
    reader->ReadNextStartElement();
    return Load(reader, [&] { return SetTABLEPrm(version, reader, data); });
}

bool UVF_COMPLEX_SERIALIZER::SetTABLEPrm(const UVF_VERSION &, XML_STREAM_READER *reader, UVF_TABLE *table)
{
    const std::string name = reader->Name();
    if (name == "sens") {
        if (auto *withSens = dynamic_cast<UVF_TABLE_SENS *>(table))
            withSens->sens = ReadElementInt(reader, name, CODE);
        else
            reader->ReadElementText();
    } else if (name == "presetTable") {
        table->SetPresetNumber(ReadElementInt(reader, name, CODE));
        table->kind = UVF_TABLE::KIND_PRESET;
    } else if (name == "table") {
        table->kind = UVF_TABLE::KIND_DATA;
        // The pieces between single blanks (two blanks in a row make an
        // empty piece), the first DATA_SIZE of them; an empty last piece is
        // the blank after the last value.
        static const std::string label = "table";
        const std::string text = reader->ReadElementText();
        std::string piece;
        std::size_t from = 0;
        for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i) {
            const std::size_t blank = text.find(' ', from);
            const std::size_t to = blank == std::string::npos ? text.size() : blank;
            if (blank == std::string::npos && from == text.size())
                break;  // no piece, or the empty one after the last blank
            piece.assign(text, from, to - from);
            int value = 0;
            if (!LIB::StringToInt(CODE, label, piece, value))
                value = 0;
            table->SetData(i, static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF)));
            if (blank == std::string::npos)
                break;
            from = blank + 1;
        }
    } else if (name == "bp") {
        table->kind = UVF_TABLE::KIND_BREAK_POINT;
        if (table->bpNum >= UVF_TABLE::MAX_BREAK_POINTS || table->bpNum < 0) {
            VSF_LOG(VMSG::LEVEL_ERROR, CODE, "break point: Max count over.");
            return false;
        }
        const int at = table->bpNum;
        UVF_TABLE::BREAK_POINT point = table->BreakPoint(at);
        reader->ReadNextStartElement();
        const bool result = Load(reader, [&] {
            const std::string child = reader->Name();
            if (child == "index")
                point.index = ReadElementInt(reader, "bp", CODE);
            else if (child == "value")
                point.value = ReadElementInt(reader, "bp", CODE);
            else
                return SkipElement(reader);
            return true;
        });
        table->SetBreakPoint(at, point);
        table->bpNum = at + 1;
        return result;
    } else if (name == "name") {
        ReadElement(reader, table->name);
    } else if (name == "number") {
        table->number = ReadElementInt(reader, name, CODE);
    } else if (name == "idNumber") {
        table->idNumber = ReadElementInt(reader, name, CODE);
    } else {
        return SkipElement(reader);
    }
    return true;
}

bool UVF_COMPLEX_SERIALIZER::SetTABLEPrm(const UVF_VERSION &, XML_STREAM_READER *reader, UVF_CNTN_DATA *data)
{
    const std::string name = reader->Name();
    if (name == "name")
        ReadElement(reader, data->name);
    else if (name == "sampleSize")
        data->sampleSize = ReadElementInt(reader, name, CODE);
    else if (name == "timeResolution")
        data->timeResolution = ReadElementInt(reader, name, CODE);
    else if (name == "loopStart")
        data->loopStart = ReadElementInt(reader, name, CODE);
    else if (name == "loopEnd")
        data->loopEnd = ReadElementInt(reader, name, CODE);
    else if (name == "number")
        data->number = ReadElementInt(reader, name, CODE);
    else if (name == "idNumber")
        data->idNumber = ReadElementInt(reader, name, CODE);
    else if (name == "data")
        data->data = SplitContinuousDataString(ReadTrimmedText(reader), name, CODE);
    else
        return SkipElement(reader);
    return true;
}

bool UVF_COMPLEX_SERIALIZER::LoadTextAndNumber(const UVF_VERSION &version, XML_STREAM_READER *reader,
                                               UVF_TEXT_AND_NUMBER &value)
{
    if (!reader || !reader->IsStartElement())
        return false;
    reader->ReadNextStartElement();
    const bool result = Load(reader, [&] { return SetTextAndNumberPrm(version, reader, value); });
    if (result)
        value.present = true;
    return result;
}

bool UVF_COMPLEX_SERIALIZER::SetTextAndNumberPrm(const UVF_VERSION &, XML_STREAM_READER *reader,
                                                 UVF_TEXT_AND_NUMBER &value)
{
    const std::string name = reader->Name();
    if (name == "text")
        ReadElement(reader, value.text);
    else if (name == "number")
        value.number = ReadElementInt(reader, name, MSGCODE_TEXT_AND_NUMBER);
    else
        return SkipElement(reader);
    return true;
}

bool UVF_COMPLEX_SERIALIZER::SkipTable(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    UVF_TABLE_SENS scratch;
    return LoadTABLE(version, reader, &scratch);
}

// --- Breakpoint conversion -------------------------------------------------------

bool UVF_COMPLEX_SERIALIZER::ConvertBPToDATA(UVF_TABLE &table) const
{
    if (table.kind != UVF_TABLE::KIND_BREAK_POINT)
        return false;
    const int n = LIB::_limitsi_log(CODE, "bpNum", VSF_UNIT_FILE, __LINE__, table.bpNum, 0, UVF_TABLE::MAX_BREAK_POINTS);
    FillFromBreakPoints(table, n);
    return true;
}

void UVF_COMPLEX_SERIALIZER::FillFromBreakPoints(UVF_TABLE &table, int n) const
{
    std::int8_t values[UVF_TABLE::DATA_SIZE] = {};
    bool set[UVF_TABLE::DATA_SIZE] = {};
    for (int i = 0; i < n; ++i) {
        const UVF_TABLE::BREAK_POINT p = table.BreakPoint(i);
        if (p.index < 0 || p.index >= UVF_TABLE::DATA_SIZE)
            continue;
        values[p.index] = static_cast<std::int8_t>(static_cast<std::uint8_t>(p.value & 0xFF));
        set[p.index] = true;
    }
    for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i)
        table.SetData(i, values[i]);
    int left = 0;
    for (int x = 1; x < UVF_TABLE::DATA_SIZE - 1; ++x) {
        if (set[x]) {
            LinearInterpolation(table, static_cast<unsigned char>(left), static_cast<unsigned char>(x));
            left = x;
        }
    }
    LinearInterpolation(table, static_cast<unsigned char>(left), UVF_TABLE::DATA_SIZE - 1);
    table.kind = UVF_TABLE::KIND_DATA;
    table.bpNum = 0;
}

bool UVF_COMPLEX_SERIALIZER::LinearInterpolation(UVF_TABLE &table, unsigned char from, unsigned char to) const
{
    if (to < from || from > 127 || to > 127)
        return false;
    const double span = static_cast<double>(to - from);
    const double high = table.Data(to);
    const double low = table.Data(from);
    for (int k = from + 1; k < to; ++k) {
        const double v = high * (k - from) / span + low * (to - k) / span;
        table.SetData(k, static_cast<std::int8_t>(LIB::rint(v)));
    }
    return true;
}

// --- Numbering ---------------------------------------------------------------

std::uint16_t UVF_COMPLEX_SERIALIZER::TakeNumber(std::int32_t &packagedNumber)
{
    const std::uint32_t n = counter_++;
    packagedNumber = n < MAX_PACKAGED_TABLES ? static_cast<std::int32_t>(n) : -1;
    if (n == MAX_PACKAGED_TABLES)
        PackagedTableCountFits(n + 1);  // reports once, at the first number too many
    return n < MAX_PACKAGED_TABLES ? static_cast<std::uint16_t>(n) : NO_TABLE;
}

std::uint16_t UVF_COMPLEX_SERIALIZER::Calculate16bitTableNumber(UVF_TABLE *table)
{
    if (!table)
        return NO_TABLE;
    if (IsOwnKind(table->kind))
        return TakeNumber(table->packagedNumber);
    if (table->kind == UVF_TABLE::KIND_PRESET) {
        const auto p = static_cast<std::uint32_t>(table->PresetNumber());
        return p <= 0x7FFF ? static_cast<std::uint16_t>(PRESET_TABLE | p) : NO_TABLE;
    }
    return NO_TABLE;
}

std::uint16_t UVF_COMPLEX_SERIALIZER::Calculate16bitTableNumber(UVF_CNTN_DATA *data)
{
    if (!data || data->data.empty())
        return NO_TABLE;
    if (data->ownData)
        return TakeNumber(data->packagedNumber);
    const auto p = static_cast<std::uint32_t>(data->packagedNumber);
    return p <= 0x7FFF ? static_cast<std::uint16_t>(PRESET_TABLE | p) : NO_TABLE;
}

bool UVF_COMPLEX_SERIALIZER::TableAreaWritable(const std::vector<const UVF_TABLE *> &tables,
                                               const std::vector<const UVF_CNTN_DATA *> &cntnData)
{
    for (const UVF_TABLE *table : tables) {
        if (!table || !IsOwnKind(table->kind))
            return false;
    }
    for (const UVF_CNTN_DATA *data : cntnData) {
        if (!data || !data->ownData || data->data.empty() || !UsableSampleSize(data->sampleSize))
            return false;
    }
    return true;
}

bool UVF_COMPLEX_SERIALIZER::PackagedTableCountFits(std::uint32_t count)
{
    if (count <= MAX_PACKAGED_TABLES)
        return true;
    VSF_LOG(VMSG::LEVEL_ERROR, CODE, "table: Max count over.");
    return false;
}

std::uint8_t UVF_COMPLEX_SERIALIZER::Get4bitSensitivity(const UVF_SENS &sens) const
{
    if (sens < 7)
        return 0;
    if (sens > 100)
        return 15;
    return static_cast<std::uint8_t>(LIB::rint(sens / 6.25) - 1);
}

// --- Selection and comparison -------------------------------------------------

void UVF_COMPLEX_SERIALIZER::SetValidTableTo(std::vector<const UVF_TABLE *> &, const UVF_BINARY_SETTING &) const {}
void UVF_COMPLEX_SERIALIZER::SetValidTableTo(std::vector<const UVF_CNTN_DATA *> &, const UVF_BINARY_SETTING &) const {}

bool UVF_COMPLEX_SERIALIZER::NeedTABLEROMOut(const UVF_TABLE &table) const
{
    return IsOwnKind(table.kind);
}

bool UVF_COMPLEX_SERIALIZER::NeedTABLEROMOut(const UVF_CNTN_DATA &data) const
{
    return data.ownData && !data.data.empty();
}

bool UVF_COMPLEX_SERIALIZER::SameAs(const UVF_TABLE *a, const UVF_TABLE *b) const
{
    if (a == b)
        return a != nullptr;
    if (!a || !b || a->kind != b->kind)
        return false;
    switch (a->kind) {
    case UVF_TABLE::KIND_PRESET:
        return a->PresetNumber() == b->PresetNumber();
    case UVF_TABLE::KIND_DATA:
        for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i) {
            if (a->Data(i) != b->Data(i))
                return false;
        }
        return true;
    case UVF_TABLE::KIND_BREAK_POINT: {
        if (a->bpNum != b->bpNum)
            return false;
        const int n = UsedBreakPoints(*a);
        for (int i = 0; i < n; ++i) {
            const UVF_TABLE::BREAK_POINT p = a->BreakPoint(i);
            bool found = false;
            for (int j = 0; j < n && !found; ++j) {
                const UVF_TABLE::BREAK_POINT q = b->BreakPoint(j);
                found = p.index == q.index && p.value == q.value;
            }
            if (!found)
                return false;
        }
        // The same points in another order can still write other bytes
        // when two share a position (the later one wins): shared only when
        // the data written are the same.
        UVF_TABLE dataA(*a), dataB(*b);
        FillFromBreakPoints(dataA, n);
        FillFromBreakPoints(dataB, n);
        for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i) {
            if (dataA.Data(i) != dataB.Data(i))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

bool UVF_COMPLEX_SERIALIZER::SameAs(const UVF_CNTN_DATA *a, const UVF_CNTN_DATA *b) const
{
    if (a == b)
        return a != nullptr;
    if (!a || !b)
        return false;
    if (a->data.size() != b->data.size() || a->sampleSize != b->sampleSize || a->timeResolution != b->timeResolution ||
        a->loopStart != b->loopStart || a->loopEnd != b->loopEnd)
        return false;
    const std::uint32_t mask = SampleMask(a->sampleSize);
    for (std::size_t i = 0; i < a->data.size(); ++i) {
        if ((static_cast<std::uint32_t>(a->data[i]) & mask) != (static_cast<std::uint32_t>(b->data[i]) & mask))
            return false;
    }
    return true;
}

// --- Sizes ---------------------------------------------------------------------

unsigned int UVF_COMPLEX_SERIALIZER::GetTableDTBinSize(const UVF_TABLE &) const
{
    return DATA_TABLE_BIN_SIZE;
}

unsigned int UVF_COMPLEX_SERIALIZER::GetTableBPBinSize(const UVF_TABLE &table) const
{
    return 4 + 2 * static_cast<unsigned int>(UsedBreakPoints(table));
}

unsigned int UVF_COMPLEX_SERIALIZER::GetCNTNBinSize(const UVF_CNTN_DATA &data) const
{
    if (!UsableSampleSize(data.sampleSize)) {
        ReportBadSampleSize();
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(data.data.size(), 0xFFFF);
    return static_cast<unsigned int>(12 + n * static_cast<std::size_t>(data.sampleSize));
}

unsigned int UVF_COMPLEX_SERIALIZER::GetTableBinSize(const UVF_TABLE &table) const
{
    if (!NeedTABLEROMOut(table))
        return 0;
    return IsOwnKind(table.kind) ? GetTableDTBinSize(table) : 0;
}

unsigned int UVF_COMPLEX_SERIALIZER::GetTableBinSize(const UVF_CNTN_DATA &data) const
{
    return NeedTABLEROMOut(data) ? GetCNTNBinSize(data) : 0;
}

// --- Writers ---------------------------------------------------------------------

unsigned int UVF_COMPLEX_SERIALIZER::WriteTableOfsAdrs(std::ostream &os, unsigned short tableNumber,
                                                       unsigned int addressTableAddress, const IWORD_ENDIAN &endian) const
{
    const std::streampos here = os.tellp();
    const auto position = here == std::streampos(-1) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(static_cast<std::streamoff>(here));
    WriteAddressEntry(os, addressTableAddress, tableNumber, position, endian);
    return 4;
}

unsigned int UVF_COMPLEX_SERIALIZER::MakeTableDTBin(std::ostream &os, const UVF_TABLE &table, const IWORD_ENDIAN &endian) const
{
    BIN_SINK sink(&os, endian);
    sink.Put8(0x08);
    sink.PutZeros(3);
    for (int i = 0; i < UVF_TABLE::DATA_SIZE; ++i)
        sink.Put8(static_cast<std::uint8_t>(table.Data(i)));
    return sink.Count();
}

unsigned int UVF_COMPLEX_SERIALIZER::MakeTableBPBin(std::ostream &os, const UVF_TABLE &table, const IWORD_ENDIAN &endian) const
{
    BIN_SINK sink(&os, endian);
    const std::uint8_t n = LIB::_limituc_log(CODE, "bpNum", VSF_UNIT_FILE, __LINE__, table.bpNum, 0, UVF_TABLE::MAX_BREAK_POINTS);
    sink.Put8(0x10);
    sink.PutZeros(2);
    sink.Put8(n);
    for (int i = 0; i < n; ++i) {
        const UVF_TABLE::BREAK_POINT p = table.BreakPoint(i);
        sink.Put8(LIB::_limituc_log(CODE, "bp", VSF_UNIT_FILE, __LINE__, p.index, 0, 127));
        sink.Put8(static_cast<std::uint8_t>(p.value & 0xFF));
    }
    return sink.Count();
}

unsigned int UVF_COMPLEX_SERIALIZER::MakeCNTNBin(std::ostream &os, const UVF_CNTN_DATA &data, const IWORD_ENDIAN &endian) const
{
    std::uint8_t sizeCode = 0;
    switch (data.sampleSize) {
    case 1:
        sizeCode = 0;
        break;
    case 2:
        sizeCode = 1;
        break;
    case 4:
        sizeCode = 2;
        break;
    default:
        // Checked before the header: a record is never left half written.
        ReportBadSampleSize();
        throw std::domain_error("VSF::CNTN_DATA Invalid Param !  SampleSize.");
    }
    BIN_SINK sink(&os, endian);
    const std::uint16_t resolution = LIB::_limitus_log(CODE, "timeResolution", VSF_UNIT_FILE, __LINE__, data.timeResolution, 0, 1000);
    const std::uint16_t count = LIB::_limitus_log(CODE, "sampleNum", VSF_UNIT_FILE, __LINE__,
                                                  static_cast<unsigned long>(data.data.size()), 0, 0xFFFF);
    const std::uint16_t loopStart = LIB::_limitus_log(CODE, "loopStart", VSF_UNIT_FILE, __LINE__, data.loopStart, 0, 0xFFFF);
    const std::uint16_t loopEnd = LIB::_limitus_log(CODE, "loopEnd", VSF_UNIT_FILE, __LINE__, data.loopEnd, 0, 0xFFFF);
    sink.Put8(0x20);
    sink.PutZeros(2);
    sink.Put8(sizeCode);
    sink.Put16(resolution);
    sink.Put16(count);
    sink.Put16(loopStart);
    sink.Put16(loopEnd);
    for (std::size_t i = 0; i < count; ++i)
        sink.PutLittle(static_cast<std::uint32_t>(data.data[i]), data.sampleSize);
    return sink.Count();
}

unsigned int UVF_COMPLEX_SERIALIZER::MakeTableBin(std::ostream &os, const UVF_TABLE &table, unsigned int addressTableAddress,
                                                  const IWORD_ENDIAN &endian) const
{
    if (!NeedTABLEROMOut(table))
        return 0;
    if (!IsOwnKind(table.kind)) {
        VSF_LOG(VMSG::LEVEL_ERROR, CODE, "Unsupported table type.");
        return 0;
    }
    if (!ValidPackagedNumber(table.packagedNumber)) {
        ReportBadPackagedNumber();
        return 0;
    }
    WriteTableOfsAdrs(os, static_cast<unsigned short>(table.packagedNumber), addressTableAddress, endian);
    if (table.kind == UVF_TABLE::KIND_DATA)
        return MakeTableDTBin(os, table, endian);
    UVF_TABLE converted(table);
    ConvertBPToDATA(converted);
    return MakeTableDTBin(os, converted, endian);
}

unsigned int UVF_COMPLEX_SERIALIZER::MakeTableBin(std::ostream &os, const UVF_CNTN_DATA &data, unsigned int addressTableAddress,
                                                  const IWORD_ENDIAN &endian) const
{
    if (!NeedTABLEROMOut(data))
        return 0;
    if (!ValidPackagedNumber(data.packagedNumber)) {
        ReportBadPackagedNumber();
        return 0;
    }
    if (!UsableSampleSize(data.sampleSize))
        return MakeCNTNBin(os, data, endian);  // reports and throws before writing
    WriteTableOfsAdrs(os, static_cast<unsigned short>(data.packagedNumber), addressTableAddress, endian);
    return MakeCNTNBin(os, data, endian);
}

// --- Table area ------------------------------------------------------------------

unsigned int UVF_COMPLEX_SERIALIZER::MakeBinOfTableArea(std::ostream &os, unsigned int addressTableAddress,
                                                        unsigned int dataAddress, std::vector<const UVF_TABLE *> &tables,
                                                        std::vector<unsigned int> &tableAddresses,
                                                        std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                        std::vector<unsigned int> &cntnAddresses,
                                                        const UVF_BINARY_SETTING &setting) const
{
    return TableArea(&os, addressTableAddress, dataAddress, tables, tableAddresses, cntnData, cntnAddresses, setting);
}

unsigned int UVF_COMPLEX_SERIALIZER::GetBinByteSizeOfTableArea(std::vector<const UVF_TABLE *> &tables,
                                                               std::vector<unsigned int> &tableAddresses,
                                                               std::vector<const UVF_CNTN_DATA *> &cntnData,
                                                               std::vector<unsigned int> &cntnAddresses,
                                                               const UVF_BINARY_SETTING &setting) const
{
    return TableArea(nullptr, 0, 0, tables, tableAddresses, cntnData, cntnAddresses, setting);
}

unsigned int UVF_COMPLEX_SERIALIZER::TableArea(std::ostream *os, unsigned int addressTableAddress,
                                               unsigned int dataAddress, std::vector<const UVF_TABLE *> &tables,
                                               std::vector<unsigned int> &tableAddresses,
                                               std::vector<const UVF_CNTN_DATA *> &cntnData,
                                               std::vector<unsigned int> &cntnAddresses,
                                               const UVF_BINARY_SETTING &setting) const
{
    const IWORD_ENDIAN &endian = GetWordEndian(setting.endian);
    const std::size_t firstTable = tables.size();
    const std::size_t firstData = cntnData.size();
    SetValidTableTo(tables, setting);
    SetValidTableTo(cntnData, setting);
    tableAddresses.resize(tables.size());
    cntnAddresses.resize(cntnData.size());

    // Everything this node is to write must be writable before the first
    // byte goes out.
    for (std::size_t i = firstTable; i < tables.size(); ++i) {
        if (!tables[i] || !NeedTABLEROMOut(*tables[i]) || !IsOwnKind(tables[i]->kind))
            return 0;
        if (os && !ValidPackagedNumber(tables[i]->packagedNumber)) {
            ReportBadPackagedNumber();
            return 0;
        }
    }
    for (std::size_t i = firstData; i < cntnData.size(); ++i) {
        if (!cntnData[i] || !NeedTABLEROMOut(*cntnData[i]))
            return 0;
        if (!UsableSampleSize(cntnData[i]->sampleSize)) {
            ReportBadSampleSize();
            return 0;
        }
        if (os && !ValidPackagedNumber(cntnData[i]->packagedNumber)) {
            ReportBadPackagedNumber();
            return 0;
        }
    }

    std::uint32_t position = dataAddress;
    unsigned int written = 0;
    const auto walk = [&](auto &items, std::vector<unsigned int> &addresses, std::size_t first) -> bool {
        for (std::size_t i = first; i < items.size(); ++i) {
            std::size_t same = i;
            for (std::size_t j = 0; j < i; ++j) {
                if (SameAs(items[i], items[j])) {
                    same = j;
                    break;
                }
            }
            if (same != i) {
                if (os) {
                    LIB::StretchSeekp(CODE, *os, position);
                    WriteAddressEntry(*os, addressTableAddress, static_cast<std::uint32_t>(items[i]->packagedNumber),
                                      addresses[same], endian);
                    addresses[i] = addresses[same];
                }
                continue;
            }
            unsigned int size;
            if (os) {
                LIB::StretchSeekp(CODE, *os, position);
                size = MakeTableBin(*os, *items[i], addressTableAddress, endian);
            } else {
                size = GetTableBinSize(*items[i]);
            }
            if (size == 0)
                return false;
            if (os)
                addresses[i] = position;
            written += size;
            position += size;
        }
        return true;
    };
    if (!walk(tables, tableAddresses, firstTable) || !walk(cntnData, cntnAddresses, firstData))
        return 0;
    return written;
}

}  // namespace VSF
