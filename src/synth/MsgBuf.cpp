#include "MsgBuf.h"

#include "tone-generator/control/UtgConcrete.h"

#include <cstring>

namespace ksyn {
namespace sutg {

namespace {

// One step of the exclusive-header walk: an entry 1-5 is a header class,
// 7-10 the state for the next byte, 0 a header no handler takes. A byte of
// 0x80 or more reads the next state's row, as the flat table does.
int32_t headerEntry(int32_t state, uint8_t byte)
{
    if (byte >= 0x80) {
        ++state;
        byte = static_cast<uint8_t>(byte - 0x80);
    }
    switch (state) {
    case 7:
        if (byte == 0x43)
            return 8;
        return byte == 0x7E || byte == 0x7F ? 3 : 0;
    case 8:
        if (byte <= 0x0F)
            return 10;
        if (byte <= 0x1F)
            return 9;
        return byte == 0x73 ? 4 : 0;
    case 9:
        if (byte == 0x27)
            return 3;
        if (byte == 0x47)
            return 5;
        return byte == 0x4C ? 1 : 0;
    case 10:
        return byte == 0x4C ? 2 : 0;
    default:
        return 0;
    }
}

bool eff1Accepted(uint8_t mm, uint8_t ll)
{
    if (ll >= 0x80)
        return false;
    if (mm == 0x40)
        return ll <= 0x14;
    return ll <= 0x0D || (ll >= 0x10 && ll <= 0x15) || (ll >= 0x20 && ll <= 0x2E) || (ll >= 0x30 && ll <= 0x35) ||
           (ll >= 0x40 && ll <= 0x60) || (ll >= 0x70 && ll <= 0x75);
}

bool eff2Accepted(uint8_t ll)
{
    return ll <= 0x11 || (ll >= 0x20 && ll <= 0x25) || (ll >= 0x30 && ll <= 0x43);
}

struct GmRow {
    uint8_t key1, key2;
    int32_t size;
    int32_t kind;
};

const GmRow tRealTimeMsg[7] = {{0x04, 0x01, 8, 1}, {0x04, 0x03, 8, 2}, {0x04, 0x04, 8, 3}, {0x04, 0x05, 13, 4},
                               {0x09, 0x01, 0, 5}, {0x09, 0x03, 0, 6}, {0x0A, 0x01, 0, 7}};
const GmRow tNonRealTimeMsg[4] = {{0x08, 0x08, 0, 9}, {0x09, 0x01, 6, 10}, {0x09, 0x02, 6, 11}, {0x09, 0x03, 6, 12}};
const GmRow tVtrGmMsg[1] = {{0x30, 0x00, 11, 14}};

} // namespace

void MidiMsg::SetMsg(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    if (count_ < 256)
        msgs_[count_++] = UtgMsg{{b0, b1, b2, b3}};
}

void MidiMsg::SendToUtg()
{
    if (count_ < 1 || count_ > 256 || !buf_ || !buf_->umd() || !buf_->umd()->utg)
        return;
    for (int i = 0; i < count_; ++i)
        buf_->umd()->utg->MessageHandler(msgs_[i].b, 4);
}

void MidiChMsg::execute(MsgBuf* buf)
{
    InzCommon(buf);
    const uint8_t s = buf->GetMsg(0);
    const uint8_t high = s & 0xF0;
    const bool oneData = high == 0xC0 || high == 0xD0;
    if (s >= 0x80 && s < 0xF0) {
        // A channel message must carry all its data bytes, each below 0x80.
        const uint32_t need = oneData ? 2 : 3;
        if (buf->GetSize() < need)
            return;
        for (uint32_t i = 1; i < need; ++i)
            if (buf->GetMsg(i) >= 0x80)
                return;
    }
    if (oneData)
        SetMsg(high, 0x00, buf->GetMsg(1), s & 0x0F);
    else
        SetMsg(high, buf->GetMsg(1), buf->GetMsg(2), s & 0x0F);
    SendToUtg();
}

void QxExcData::execute(MsgBuf* buf)
{
    InzCommon(buf);
    bulkFlag_ = false;
    const Umd* umd = buf->umd();
    const uint8_t n = buf->GetMsg(2) & 0x0F;
    if (umd && umd->deviceNumber != 127 && umd->deviceNumber != n)
        return;
    // Bulk dumps are not read by this synth; a parameter change needs its
    // header, address and at least one data byte (9 bytes with the F7).
    if (buf->headerClass() == 2 || buf->GetSize() < 9)
        return;
    CmndFactory();
    if (bulkFlag_) {
        if (umd && umd->utg)
            umd->utg->MessageHandler(bulk_, static_cast<unsigned>(bulkLength_));
        return;
    }
    SendToUtg();
}

void QxExcData::CmndFactory()
{
    const uint8_t hh = buf_->GetMsg(4), mm = buf_->GetMsg(5), ll = buf_->GetMsg(6);
    const int count = static_cast<int>(buf_->GetSize()) - 8;
    auto d = [this](int i) { return buf_->GetMsg(static_cast<uint32_t>(7 + i)); };
    if (hh >= 0x80)
        return;
    if (hh == 0x00) {
        if (mm != 0x00)
            return;
        if (ll <= 0x03) {
            for (int i = 0; i < count; ++i)
                SetMsg(0x00, static_cast<uint8_t>(ll + i), d(i), 0x00);
        } else if (ll == 0x04 || ll == 0x05 || ll == 0x06 || ll == 0x7D) {
            SetMsg(0x00, ll, d(0), 0x00);
        } else if ((ll == 0x7E || ll == 0x7F) && d(0) == 0x00) {
            SetMsg(0x00, ll, 0x00, 0x00);
        }
    } else if (hh == 0x02) {
        if ((mm != 0x01 && mm != 0x40) || !eff1Accepted(mm, ll))
            return;
        if (ll == 0x5B) {
            const uint8_t v = d(0);
            const uint8_t out = v < 0x40 ? v : (v <= 0x4F ? static_cast<uint8_t>(0xE0 | (v & 0x0F)) : 0x7F);
            SetMsg(0x02, mm, 0x5B, out);
        } else {
            for (int i = 0; i < count; ++i)
                SetMsg(0x02, mm, static_cast<uint8_t>(ll + i), d(i));
        }
    } else if (hh == 0x03) {
        if (!eff2Accepted(ll))
            return;
        for (int i = 0; i < count; ++i)
            SetMsg(0x03, mm, static_cast<uint8_t>(ll + i), d(i));
    } else if (hh == 0x04) {
        for (int i = 0; i < count; ++i)
            SetMsg(0x04, mm, static_cast<uint8_t>(ll + i), d(i));
    } else if (hh == 0x08 || hh == 0x0A) {
        for (int i = 0; i < count; ++i)
            SetMsg(hh, static_cast<uint8_t>(ll + i), d(i), mm);
    } else if (hh == 0x10) {
        SetMsg(0x10, ll, d(0), static_cast<uint8_t>(0xE0 | mm));
    } else if (hh >= 0x30 && hh <= 0x3F) {
        if (ll >= 0x71 && ll <= 0x73)
            return;
        if (ll == 0x70) {
            const uint8_t bytes[8] = {0xF1, mm, 0x70, static_cast<uint8_t>(hh & 0x0F), d(0), d(1), d(2), d(3)};
            std::memcpy(bulk_, bytes, sizeof bytes);
            bulkLength_ = 8;
            bulkFlag_ = true;
            return;
        }
        for (int i = 0; i < count; ++i)
            SetMsg(hh, mm, static_cast<uint8_t>(ll + i), d(i));
    }
}

void GmExcData::execute(MsgBuf* buf)
{
    InzCommon(buf);
    const Umd* umd = buf->umd();
    const uint8_t dev = buf->GetMsg(2);
    if (umd && !((dev & 0x0F) == umd->deviceNumber || dev == 0x7F || umd->deviceNumber == 127))
        return;
    const GmRow* rows = nullptr;
    int rowCount = 0;
    uint8_t k1 = 0, k2 = 0;
    switch (buf->GetMsg(1)) {
    case 0x7F: rows = tRealTimeMsg; rowCount = 7; k1 = buf->GetMsg(3); k2 = buf->GetMsg(4); break;
    case 0x7E: rows = tNonRealTimeMsg; rowCount = 4; k1 = buf->GetMsg(3); k2 = buf->GetMsg(4); break;
    case 0x43: rows = tVtrGmMsg; rowCount = 1; k1 = buf->GetMsg(4); k2 = buf->GetMsg(5); break;
    default: return;
    }
    for (int r = 0; r < rowCount; ++r) {
        if (rows[r].key1 == k1 && rows[r].key2 == k2 &&
            (rows[r].size == 0 || static_cast<uint32_t>(rows[r].size) == buf->GetSize())) {
            CmndFactory(rows[r].kind);
            break;
        }
    }
    if (count_ > 0)
        SendToUtg();
}

void GmExcData::Destinations(uint8_t base, int first, int pairs, uint8_t part)
{
    for (int d = 0; d < 6; ++d) {
        uint8_t r = d < 3 ? 0x40 : 0x00;
        for (int p = 0; p < pairs; ++p) {
            if (buf_->GetMsg(static_cast<uint32_t>(first + 2 * p)) == d) {
                r = buf_->GetMsg(static_cast<uint32_t>(first + 2 * p + 1));
                break;
            }
        }
        SetMsg(0x72, static_cast<uint8_t>(base + d), r, part);
    }
}

void GmExcData::CmndFactory(int kind)
{
    const int size = static_cast<int>(buf_->GetSize());
    auto m = [this](int i) { return buf_->GetMsg(static_cast<uint32_t>(i)); };
    switch (kind) {
    case 1: SetMsg(0x70, 0x04, m(6), 0x00); break;
    case 2:
        SetMsg(0x70, 0x00, m(6), 0x00);
        SetMsg(0x70, 0x01, m(5), 0x00);
        break;
    case 3: SetMsg(0x70, 0x06, m(6), 0x00); break;
    case 4: {
        if (m(5) != 1 || m(6) != 1 || m(7) != 1 || m(8) != 1)
            break;
        const uint8_t ss = m(9), pp = m(10), vv = m(11);
        if (ss == 0x01 && pp <= 1)
            SetMsg(0x71, 0x01, pp, vv);
        else if (ss == 0x02 && pp <= 4)
            SetMsg(0x71, 0x02, pp, vv);
        break;
    }
    case 5: Destinations(0x10, 6, size < 9 ? 0 : (size - 7) / 2, m(5)); break;
    case 6:
        SetMsg(0x72, 0x3F, m(6), m(5));
        Destinations(0x30, 7, size < 10 ? 0 : (size - 8) / 2, m(5));
        break;
    case 7: {
        SetMsg(0x73, 0x80, 0x00, m(5));
        const int pairs = size < 10 ? 0 : (size - 8) / 2;
        for (int p = 0; p < pairs; ++p)
            SetMsg(0x73, m(6), m(7 + 2 * p), m(8 + 2 * p));
        break;
    }
    case 9: {
        const uint32_t mask = ((uint32_t(m(5)) << 14) | (uint32_t(m(6)) << 7) | m(7)) & 0xFFFF;
        for (int c = 0; c < 16; ++c)
            if (mask & (1u << c))
                for (int i = 0; i < 12; ++i)
                    SetMsg(0x72, static_cast<uint8_t>(0x80 + i), m(8 + i), static_cast<uint8_t>(c));
        break;
    }
    case 10: SetMsg(0x70, 0x91, 0x00, 0x00); break;
    case 11: SetMsg(0x70, 0x92, 0x00, 0x00); break;
    case 12: SetMsg(0x70, 0x93, 0x00, 0x00); break;
    case 14: {
        if (m(6) != 0x00)
            break;
        const int v = ((m(7) & 0x0F) << 4) | (m(8) & 0x0F);
        int t = 10 * v;
        t = (t < 256 ? 256 : (t > 2303 ? 2303 : t)) - 256;
        SetMsg(0x78, 0x00, 0x00, 0x00);
        SetMsg(0x78, 0x01, static_cast<uint8_t>(t >> 8), 0x00);
        SetMsg(0x78, 0x02, static_cast<uint8_t>((t >> 4) & 0x0F), 0x00);
        SetMsg(0x78, 0x03, static_cast<uint8_t>(t & 0x0F), 0x00);
        break;
    }
    default: break;
    }
}

void ModelExcData::execute(MsgBuf* buf)
{
    InzCommon(buf);
    auto m = [buf](int i) { return buf->GetMsg(static_cast<uint32_t>(i)); };
    if (m(2) != 0x73 || m(3) != 0x01)
        return;
    switch (m(4)) {
    case 0x06: {
        if (m(5) != 0x0B || m(6) != 0x00 || m(7) != 0x00 || m(8) != 0x01 || m(9) != 0x06)
            return;
        const uint8_t p = m(10);
        for (int i = 0; i < 9; ++i)
            SetMsg(0x62, static_cast<uint8_t>(i), m(11 + i), p);
        for (int i = 0; i < 3; ++i)
            SetMsg(0x62, static_cast<uint8_t>(0x10 + i), m(20 + i), p);
        for (int i = 0; i < 3; ++i)
            SetMsg(0x62, static_cast<uint8_t>(0x20 + i), m(23 + i), p);
        SetMsg(0x62, 0x24, m(26), p);
        const uint8_t g = m(27);
        SetMsg(0x62, 0x30, g != 0 ? static_cast<uint8_t>(g - 1) : 8, p);
        break;
    }
    case 0x50: {
        if (m(5) != 0x11)
            return;
        const uint8_t pp = m(6), kk = m(7), vv = m(8);
        static const uint8_t kNatural[4][2] = {{0x63, 0x00}, {0x63, 0x01}, {0x63, 0x02}, {0x51, 0x01}};
        if (kk >= 0x02 && kk <= 0x05)
            SetMsg(kNatural[kk - 2][0], kNatural[kk - 2][1], vv, pp);
        break;
    }
    case 0x52: {
        if (m(5) != 0x18 || m(6) == 0x01)
            return;
        int bands, qAt;
        if (m(7) == 0x00) {
            bands = 4;
            qAt = 30;
        } else if (m(7) == 0x01) {
            bands = 8;
            qAt = 50;
        } else {
            return;
        }
        SetMsg(0x6F, 0x7C, static_cast<uint8_t>(m(9) + 0x40), 0x00);
        for (int k = 0; k < bands; ++k) {
            const int at = 10 + 5 * k;
            const uint8_t band = static_cast<uint8_t>(0x41 + k);
            SetMsg(0x6F, band, 0x00, m(at));
            SetMsg(0x6F, band, 0x01, static_cast<uint8_t>(((m(at + 1) << 4) | (m(at + 2) & 0x0F)) & 0xFF));
            SetMsg(0x6F, band, 0x02, m(at + 3));
            SetMsg(0x6F, band, 0x03, m(at + 4));
        }
        SetMsg(0x6F, 0x40, 0x00, static_cast<uint8_t>(m(qAt) + 0x40));
        break;
    }
    default: return;
    }
    if (count_ > 0)
        SendToUtg();
}

void EditorExcData::execute(MsgBuf* buf)
{
    // Effect-editor messages are accepted and have no effect on this synth:
    // they build no message.
    InzCommon(buf);
}

// The converter's output travels the QX road without changing the mode.
void MsgBuf::CallBackGsc(int32_t, const uint8_t* bytes, uint32_t length, void* user)
{
    static_cast<MsgBuf*>(user)->RcvGsMsgWhole(bytes, length);
}

void MsgBuf::MbufInit(Umd* umd)
{
    msgClass_ = 2;
    umd_ = umd;
    gsc_ConvGsToQxConstruct(&gsc_, &MsgBuf::CallBackGsc, this);
    gsc_ConvGsToQxSetDevNo(&gsc_, umd ? umd->deviceNumber : 127);
    size_ = 0;
    headerClass_ = 0;
}

void MsgBuf::Rest()
{
    size_ = 0;
    headerClass_ = 0;
    msgClass_ = 2;
}

void MsgBuf::AnalizeExc()
{
    int32_t state = 7;
    uint32_t pos = 1;
    for (;;) {
        const int32_t e = headerEntry(state, GetMsg(pos));
        if (e >= 7 && e <= 10) {
            state = e;
            ++pos;
            continue;
        }
        headerClass_ = e <= 5 ? e : 0;
        return;
    }
}

void MsgBuf::ApplyModeSwitches()
{
    if (!umd_)
        return;
    auto m = [this](uint32_t i) { return GetMsg(i); };
    const bool gsReset = size_ == 11 && m(1) == 0x41 && m(2) <= 0x1F && (m(3) == 0x42 || m(3) == 0x45) &&
                         m(4) == 0x12 && m(5) == 0x40 && m(6) == 0x00 && m(7) == 0x7F && m(8) == 0x00;
    const bool gm = headerClass_ == 3 && size_ == 6 && m(3) == 0x09;
    const bool gmOn = gm && (m(4) == 0x01 || m(4) == 0x03);
    const bool gmOff = gm && m(4) == 0x02;
    const bool qxOn = headerClass_ == 1 && size_ == 9 && m(4) == 0x00 && m(5) == 0x00 && (m(6) == 0x7E || m(6) == 0x7F);
    int32_t& mode = umd_->mode;
    if (mode == 0) {
        if (gsReset)
            mode = 2;
        else if (gmOn)
            mode = 1;
    } else if (mode == 1) {
        if (qxOn || gmOff)
            mode = 0;
        else if (gsReset)
            mode = 2;
    } else if (mode == 2) {
        if (qxOn)
            mode = 0;
        else if (gmOn)
            mode = 1;
    }
}

void MsgBuf::Dispatch()
{
    if (msgClass_ == 1) {
        switch (headerClass_) {
        case 1:
        case 2: qx_.execute(this); break;
        case 3: gm_.execute(this); break;
        case 4: model_.execute(this); break;
        case 5: editor_.execute(this); break;
        default: break;
        }
    } else if (msgClass_ == 0) {
        ch_.execute(this);
    }
}

void MsgBuf::ExecuteMidi(bool fromConverter)
{
    if (msgClass_ == 1) {
        AnalizeExc();
        if (!fromConverter)
            ApplyModeSwitches();
    }
    if (!fromConverter && umd_ && umd_->mode == 2) {
        gsc_ConvGsToQxSetInputData(&gsc_, buffer_, size_);
        return;
    }
    Dispatch();
}

void MsgBuf::RcvMsgWhole(const uint8_t* bytes, uint32_t length)
{
    // Nothing to parse: an empty message leaves the last one where it was.
    if (!bytes || length == 0 || length > kCapacity)
        return;
    const uint8_t high = bytes[0] & 0xF0;
    if ((high == 0xC0 || high == 0xD0) && length > 2)
        length = 2;
    std::memcpy(buffer_, bytes, length);
    size_ = length;
    msgClass_ = bytes[0] == 0xF0 ? 1 : (bytes[0] < 0x80 ? 2 : 0);
    ExecuteMidi(false);
    Rest();
}

void MsgBuf::RcvGsMsgWhole(const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length == 0 || length > kCapacity)
        return;
    std::memcpy(buffer_, bytes, length);
    size_ = length;
    msgClass_ = bytes[0] == 0xF0 ? 1 : (bytes[0] >= 0x80 ? 0 : 2);
    ExecuteMidi(true);
    Rest();
}

} // namespace sutg
} // namespace ksyn
