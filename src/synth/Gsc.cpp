// The GS-to-QX converter.

#include "Gsc.h"

#include <cstring>

namespace ksyn {
namespace sutg {

namespace {

constexpr uint8_t kResetRxChannel[16] = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};

// One QX parameter change, F0 43 d 4C hh mm ll data... F7, built in place.
struct QxOut {
    uint8_t bytes[64];
    uint32_t length = 0;

    QxOut(uint8_t device, uint8_t hh, uint8_t mm, uint8_t ll)
    {
        const uint8_t head[7] = {0xF0, 0x43, device, 0x4C, hh, mm, ll};
        std::memcpy(bytes, head, sizeof head);
        length = sizeof head;
    }
    QxOut& data(uint8_t v)
    {
        bytes[length++] = v;
        return *this;
    }
    void send(GscState* s, int32_t kind)
    {
        bytes[length++] = 0xF7;
        if (s->callback)
            s->callback(kind, bytes, length, s->user);
    }
};

void emit(GscState* s, int32_t kind, uint8_t device, uint8_t hh, uint8_t mm, uint8_t ll, uint8_t v)
{
    QxOut(device, hh, mm, ll).data(v).send(s, kind);
}

void emitEffect(GscState* s, uint8_t device, uint8_t ll, uint8_t v)
{
    emit(s, kGscEffect, device, 0x02, 0x01, ll, v);
}

void emitEffect2(GscState* s, uint8_t device, uint8_t ll, uint8_t v0, uint8_t v1)
{
    QxOut(device, 0x02, 0x01, ll).data(v0).data(v1).send(s, kGscEffect);
}

uint8_t gsc_BlockToPart(uint8_t block)
{
    return gsc_BlkToPrtTbl[block & 0x0F];
}

uint8_t timeRow(uint8_t macro)
{
    return (macro == 0 || macro == 5) ? 0 : 1;
}

// Hands a channel message on unchanged.
void passOn(GscState* s, int32_t kind)
{
    if (s->callback)
        s->callback(kind, s->message, s->length, s->user);
}

bool dataBytesOk(const GscState* s, uint32_t length)
{
    if (s->length != length)
        return false;
    for (uint32_t i = 1; i < length; ++i)
        if (s->message[i] >= 0x80)
            return false;
    return true;
}

// The three part messages that select a block's voice: bank MSB, LSB and
// program.
void selectVoice(GscState* s, uint8_t device, uint8_t block, uint8_t bankMsb, uint8_t program)
{
    const uint8_t p = gsc_BlockToPart(block);
    const bool rhythm = s->partMode[block] != 0;
    emit(s, kGscPart, device, 0x08, p, 0x01, rhythm ? 0x76 : 0x77);
    emit(s, kGscPart, device, 0x08, p, 0x02, rhythm ? 0x00 : bankMsb);
    emit(s, kGscPart, device, 0x08, p, 0x03, program);
}

void gsc_CtrChange(GscState* s)
{
    if (!dataBytesOk(s, 3))
        return;
    const uint8_t ch = s->message[0] & 0x0F;
    const uint8_t cc = s->message[1];
    if (cc == 32)
        return;
    if (cc == 0) {
        for (int b = 0; b < GscState::kBlocks; ++b)
            if (s->rxChannel[b] == ch && s->rxControlChange[b] && s->rxBankSelect[b])
                s->bankSelectMsb[b] = s->message[2];
        return;
    }
    passOn(s, cc >= 121 ? kGscModeControl : kGscChannel);
}

void gsc_PrgChange(GscState* s)
{
    if (!dataBytesOk(s, 2))
        return;
    const uint8_t ch = s->message[0] & 0x0F;
    const uint8_t device = static_cast<uint8_t>(0x10 | (s->deviceNumber == 255 ? 0 : s->deviceNumber));
    for (uint8_t b = 0; b < GscState::kBlocks; ++b)
        if (s->rxChannel[b] == ch && s->rxProgramChange[b])
            selectVoice(s, device, b, s->bankSelectMsb[b], s->message[1]);
}

void channelMessage(GscState* s)
{
    switch (s->message[0] & 0xF0) {
    case 0x80: // note off
    case 0x90: // note on
    case 0xA0: // polyphonic pressure
    case 0xE0: // pitch bend
        if (dataBytesOk(s, 3))
            passOn(s, kGscChannel);
        break;
    case 0xD0: // channel pressure
        if (dataBytesOk(s, 2))
            passOn(s, kGscChannel);
        break;
    case 0xB0: gsc_CtrChange(s); break;
    case 0xC0: gsc_PrgChange(s); break;
    default: break;
    }
}

void gsc_ResetSequence(GscState* s, uint8_t d)
{
    emit(s, kGscSystem, d, 0x00, 0x00, 0x7E, 0x00);
    for (uint8_t p = 0; p < 16; ++p) {
        const uint8_t mode = p <= 8 ? 2 : (p == 9 ? 6 : 0);
        emit(s, kGscPart, d, 0x08, p, 0x00, mode);
        emit(s, kGscPart, d, 0x08, p, 0x01, p == 9 ? 0x76 : 0x77);
        emit(s, kGscPart, d, 0x08, p, 0x02, 0x00);
        emit(s, kGscPart, d, 0x08, p, 0x03, 0x00);
    }
    // Reverb macro 4 with its state values.
    emitEffect2(s, d, 0x00, 0x01, 0x01);
    const uint8_t reverb[][2] = {{0x02, 0x12}, {0x03, 0x0A}, {0x04, 0x08}, {0x05, 0x12}, {0x06, 0x36}, {0x0C, 0x40},
                                 {0x10, 0x00}, {0x11, 0x04}, {0x12, 0x32}, {0x13, 0x08}, {0x14, 0x40}};
    for (const auto& r : reverb)
        emitEffect(s, d, r[0], r[1]);
    // Chorus macro 2, with its delay parameter at 0x05.
    emitEffect2(s, d, 0x20, 0x41, 0x00);
    const uint8_t chorus[][2] = {{0x22, 0x08}, {0x23, 0x19}, {0x24, 0x44}, {0x25, 0x05}, {0x2C, 0x40}, {0x30, 0x28}};
    for (const auto& c : chorus)
        emitEffect(s, d, c[0], c[1]);
    gsc_GSReset(s);
}

void gsc_SystemPrm(GscState* s, uint8_t d)
{
    const uint8_t* m = s->message;
    switch (m[7]) {
    case 0x00: // master tune, four data bytes
        if (s->length == 14)
            QxOut(d, 0x00, 0x00, 0x00).data(m[8]).data(m[9]).data(m[10]).data(m[11]).send(s, kGscSystem);
        break;
    case 0x04: // master volume
        if (s->length == 11)
            emit(s, kGscSystem, d, 0x00, 0x00, 0x04, m[8]);
        break;
    case 0x05: // master key shift
        if (s->length == 11)
            emit(s, kGscSystem, d, 0x00, 0x00, 0x06, m[8]);
        break;
    case 0x7F: // GS reset
        if (s->length == 11 && m[8] == 0)
            gsc_ResetSequence(s, d);
        break;
    default: break;
    }
}

void reverbBlock(GscState* s, uint8_t d, uint8_t macro)
{
    const uint8_t* r = gsc_RevMacroTbl[macro];
    const uint8_t time = s->reverbTime < 128 ? s->reverbTime : 127;
    emitEffect2(s, d, 0x00, r[0], r[1]);
    emitEffect(s, d, 0x02, gsc_RevTimTbl[timeRow(macro)][time]);
    emitEffect(s, d, 0x03, r[3]);
    emitEffect(s, d, 0x04, r[4]);
    emitEffect(s, d, 0x05, r[5]);
    emitEffect(s, d, 0x06, gsc_RevLPFTbl[s->reverbPreLpf & 0x07]);
    emitEffect(s, d, 0x0C, s->reverbLevel);
    for (uint8_t i = 0; i < 5; ++i)
        emitEffect(s, d, static_cast<uint8_t>(0x10 + i), r[12 + i]);
}

void gsc_PatchPrm(GscState* s, uint8_t d)
{
    if (s->length != 11)
        return;
    const uint8_t v = s->message[8];
    const uint8_t m = v < 7 ? v : 7;
    switch (s->message[7]) {
    case 0x30: // reverb macro
        s->reverbMacro = m;
        s->reverbPreLpf = gsc_RevMacroTbl[m][6];
        s->reverbLevel = gsc_RevMacroTbl[m][18];
        s->reverbTime = gsc_RevMacroTbl[m][2];
        reverbBlock(s, d, m);
        break;
    case 0x31: reverbBlock(s, d, m); break; // reverb character
    case 0x32: // reverb pre-LPF
        s->reverbPreLpf = m;
        emitEffect(s, d, 0x06, gsc_RevLPFTbl[m]);
        break;
    case 0x33: // reverb level
        s->reverbLevel = v;
        emitEffect(s, d, 0x0C, v);
        break;
    case 0x34: // reverb time
        if (v >= 128)
            return;
        s->reverbTime = v;
        emitEffect(s, d, 0x02, gsc_RevTimTbl[timeRow(s->reverbMacro)][v]);
        break;
    case 0x38: { // chorus macro
        const uint8_t* c = gsc_ChoMacroTbl[m];
        emitEffect2(s, d, 0x20, c[0], c[1]);
        emitEffect(s, d, 0x22, c[2]);
        emitEffect(s, d, 0x23, c[3]);
        emitEffect(s, d, 0x24, c[4]);
        emitEffect(s, d, 0x25, c[5]);
        emitEffect(s, d, 0x2C, c[18]);
        emitEffect(s, d, 0x30, c[12]);
        break;
    }
    case 0x3A: emitEffect(s, d, 0x2C, v); break; // chorus level
    case 0x3B: // chorus feedback
        if (v < 128)
            emitEffect(s, d, 0x24, gsc_ChoFbkTbl[v]);
        break;
    case 0x3C: emitEffect(s, d, 0x25, v); break; // chorus delay
    case 0x3D: // chorus rate
        if (v < 128)
            emitEffect(s, d, 0x22, gsc_ChoRatTbl[v]);
        break;
    case 0x3E: // chorus depth
        if (v < 128)
            emitEffect(s, d, 0x23, gsc_ChoDptTbl[v]);
        break;
    case 0x3F: emitEffect(s, d, 0x2E, v); break; // chorus send to reverb
    default: break;
    }
}

// GS part addresses that become one QX part message with the value as it is.
struct PartMap {
    uint8_t gs;
    uint8_t qx;
};
constexpr PartMap kPartPlain[] = {
    {0x13, 0x05}, {0x16, 0x08}, {0x19, 0x0B}, {0x1A, 0x0C}, {0x1B, 0x0D}, {0x1C, 0x0E}, {0x1D, 0x0F},
    {0x1E, 0x10}, {0x1F, 0x59}, {0x20, 0x60}, {0x21, 0x12}, {0x22, 0x13}, {0x30, 0x15}, {0x31, 0x16},
    {0x32, 0x18}, {0x33, 0x19}, {0x34, 0x1A}, {0x35, 0x1B}, {0x36, 0x1C}, {0x37, 0x17},
};

constexpr PartMap kPartControllers[] = {
    {0x00, 0x1D}, {0x01, 0x1E}, {0x02, 0x1F}, {0x04, 0x20}, {0x05, 0x21}, {0x06, 0x22}, {0x10, 0x23}, {0x11, 0x24},
    {0x12, 0x25}, {0x14, 0x26}, {0x15, 0x27}, {0x16, 0x28}, {0x20, 0x4D}, {0x21, 0x4E}, {0x22, 0x4F}, {0x24, 0x50},
    {0x25, 0x51}, {0x26, 0x52}, {0x30, 0x53}, {0x31, 0x54}, {0x32, 0x55}, {0x34, 0x56}, {0x35, 0x57}, {0x36, 0x58},
    {0x40, 0x5A}, {0x41, 0x5B}, {0x42, 0x5C}, {0x44, 0x5D}, {0x45, 0x5E}, {0x46, 0x5F}, {0x50, 0x61}, {0x51, 0x62},
    {0x52, 0x63}, {0x54, 0x64}, {0x55, 0x65}, {0x56, 0x66},
};

void gsc_PartPrm1(GscState* s, uint8_t d)
{
    const uint8_t* m = s->message;
    const uint8_t b = m[6] & 0x0F;
    const uint8_t p = gsc_BlockToPart(b);
    const uint8_t ll = m[7];
    const uint8_t v = m[8];
    const uint32_t len = s->length;
    auto part = [&](uint8_t qx, uint8_t value) { emit(s, kGscPart, d, 0x08, p, qx, value); };

    if (ll == 0x00) { // tone number: CC 0 value and program
        if (len == 12)
            selectVoice(s, d, b, v, m[9]);
        return;
    }
    if (ll == 0x17) { // pitch offset fine, two data bytes
        if (len == 12)
            QxOut(d, 0x08, p, 0x09).data(v).data(m[9]).send(s, kGscPart);
        return;
    }
    if (ll == 0x40) { // scale tuning, twelve data bytes
        if (len == 22)
            for (uint8_t i = 0; i < 12; ++i)
                part(static_cast<uint8_t>(0x41 + i), m[8 + i]);
        return;
    }
    if (len != 11)
        return;
    if (ll == 0x02) { // receive channel
        const uint8_t ch = v < 16 ? v : 0x7F;
        s->rxChannel[b] = ch;
        part(0x04, ch);
        return;
    }
    if (ll >= 0x03 && ll <= 0x12) { // receive switches
        if (ll == 0x05)
            s->rxProgramChange[b] = v;
        else if (ll == 0x06)
            s->rxControlChange[b] = v;
        part(static_cast<uint8_t>(0x30 + (ll - 0x03)), v);
        return;
    }
    if (ll == 0x14) { // assign mode
        part(0x06, v == 0 ? 0 : 1);
        return;
    }
    if (ll == 0x15) { // use for rhythm part
        const uint8_t mode = v == 0 ? 0 : (v == 1 ? 2 : 3);
        s->partMode[b] = mode;
        part(0x07, mode);
        if (v == 0) {
            part(0x01, 0x77);
            part(0x02, 0x00);
            part(0x03, 0x00);
        }
        return;
    }
    if (ll == 0x23) { // receive bank select
        s->rxBankSelect[b] = v;
        part(0x40, v);
        return;
    }
    for (const PartMap& e : kPartPlain)
        if (e.gs == ll) {
            part(e.qx, v);
            return;
        }
}

void gsc_PartPrm2(GscState* s, uint8_t d)
{
    if (s->length != 11)
        return;
    const uint8_t p = gsc_BlockToPart(s->message[6] & 0x0F);
    for (const PartMap& e : kPartControllers)
        if (e.gs == s->message[7]) {
            emit(s, kGscPart, d, 0x08, p, e.qx, s->message[8]);
            return;
        }
}

void gsc_DrumSetUpPrm(GscState* s, uint8_t d)
{
    if (s->length != 11)
        return;
    static constexpr uint8_t kDrumPrm[16] = {0xFF, 0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x09,
                                             0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t map = s->message[6] >> 4;
    const uint8_t prm = kDrumPrm[s->message[6] & 0x0F];
    if (prm == 0xFF)
        return;
    emit(s, kGscDrum, d, static_cast<uint8_t>(0x30 | map), s->message[7], prm, s->message[8]);
}

void gsc_DisplayPrm(GscState* s, uint8_t d)
{
    const uint8_t* m = s->message;
    if (m[7] != 0x00)
        return;
    if (m[6] == 0x00 && s->length == 42) { // 32 characters
        QxOut out(d, 0x06, 0x00, 0x00);
        for (uint32_t i = 0; i < 32; ++i)
            out.data(m[8 + i]);
        out.send(s, kGscDisplay);
    } else if (m[6] == 0x01 && s->length == 74) { // 16 x 16 dots
        const uint8_t* g = m + 8;
        uint8_t q[48];
        for (int c = 0; c < 16; ++c) {
            q[c] = static_cast<uint8_t>(((g[c] & 0x1F) << 2) | ((g[16 + c] >> 3) & 0x03));
            q[16 + c] = static_cast<uint8_t>(((g[16 + c] & 0x07) << 4) | ((g[32 + c] >> 1) & 0x0F));
            q[32 + c] = static_cast<uint8_t>(((g[32 + c] & 0x01) << 6) | (((g[48 + c] >> 4) & 1) << 5));
        }
        QxOut out(d, 0x07, 0x00, 0x00);
        for (uint8_t v : q)
            out.data(v);
        out.send(s, kGscDisplay);
    }
}

void gsc_Exclusive(GscState* s)
{
    const uint8_t* m = s->message;
    const uint32_t len = s->length;
    // Every message the converter knows is at least 11 bytes long.
    if (len < 11 || m[0] != 0xF0 || m[1] != 0x41 || m[2] >= 0x20 || m[4] != 0x12 || m[len - 2] >= 0x80 ||
        m[len - 1] != 0xF7)
        return;
    const uint8_t d = static_cast<uint8_t>(0x10 | (m[2] & 0x0F));
    const bool gsModel = m[3] == 0x42 || m[3] == 0x45;
    if (m[5] == 0x40) {
        if (!gsModel)
            return;
        const uint8_t a = m[6];
        if (a == 0x00)
            gsc_SystemPrm(s, d);
        else if (a == 0x01)
            gsc_PatchPrm(s, d);
        else if (a >= 0x10 && a <= 0x1F)
            gsc_PartPrm1(s, d);
        else if (a >= 0x20 && a <= 0x2F)
            gsc_PartPrm2(s, d);
    } else if (m[5] == 0x41) {
        if (gsModel)
            gsc_DrumSetUpPrm(s, d);
    } else if (m[5] == 0x10) {
        if (m[3] == 0x45)
            gsc_DisplayPrm(s, d);
    }
}

} // namespace

void gsc_GSReset(GscState* s)
{
    for (int b = 0; b < GscState::kBlocks; ++b) {
        s->bankSelectMsb[b] = 0;
        s->partMode[b] = b == 0 ? 2 : 0;
        s->rxChannel[b] = kResetRxChannel[b];
        s->rxProgramChange[b] = 1;
        s->rxControlChange[b] = 1;
        s->rxBankSelect[b] = 1;
    }
    s->reverbMacro = 4;
    s->reverbPreLpf = gsc_RevMacroTbl[4][6];
    s->reverbLevel = gsc_RevMacroTbl[4][18];
    s->reverbTime = gsc_RevMacroTbl[4][2];
}

void gsc_ConvGsToQxConstruct(GscState* s, GscCallback callback, void* user)
{
    s->callback = callback;
    s->user = user;
    s->deviceNumber = 255;
    gsc_GSReset(s);
}

void gsc_ConvGsToQxSetDevNo(GscState* s, uint8_t number)
{
    s->deviceNumber = number < 16 ? number : 255;
}

void gsc_ConvGsToQxSetInputData(GscState* s, const uint8_t* bytes, uint32_t length)
{
    if (!bytes || length == 0 || length > GscState::kMessageCapacity)
        return;
    // The copy is what every rule reads: the callback may reuse the caller's
    // buffer while the outputs of this message are still being built.
    std::memcpy(s->message, bytes, length);
    s->length = length;
    const uint8_t status = s->message[0];
    if (status >= 0x80 && status <= 0xEF)
        channelMessage(s);
    else if (status >= 0xF0)
        gsc_Exclusive(s);
}

} // namespace sutg
} // namespace ksyn
