#include "VdConcrete.h"

#include "Vdvs.h"

#include <cmath>
#include <cstring>
#include <new>

namespace UTG {

namespace {

bool IsKit(uint8_t algorithm)
{
    return algorithm >= 0x20 && algorithm <= 0x2F;
}
bool AnyAlgorithm(uint8_t)
{
    return true;
}

// The common-block size a voice algorithm's view reads.
uint64_t CommonSize(uint8_t algorithm)
{
    const VD_LAYOUT* layout = LayoutOf(algorithm);
    return layout ? layout->commonSize : 1;
}

} // namespace

int8_t CnvPm100ToPm64(int value)
{
    const int v = value < -100 ? -100 : value > 100 ? 100 : value;
    const int magnitude = (std::abs(v) * 64 * 2 + 100) / 200; // halves away from zero
    return static_cast<int8_t>(v < 0 ? -magnitude : magnitude);
}

void VD_CONCRETE::Init(const VDM_SETTINGS& settings, UTG_C* tg)
{
    tg_ = tg;
    cachedMsb_ = cachedLsb_ = cachedPc_ = 255;
    kitKey_[0] = kitKey_[1] = kitKey_[2] = 255;
    kitCache_ = nullptr;
    count_ = settings.count > kPackages ? kPackages : settings.count;
    for (Package& p : packages_)
        p = Package{};
    for (uint8_t i = 0; i < count_; ++i)
        SetVprmAdrsAndWaveformData(settings.image[i], settings.size[i], settings.image[0], settings.size[0], i);
}

void VD_CONCRETE::SetVprmAdrsAndWaveformData(const uint8_t* image, uint64_t size, const uint8_t* fallback,
                                             uint64_t fallbackSize, uint8_t package)
{
    if (package >= kPackages)
        return;
    Package& p = packages_[package];
    p.image = IMAGE_SPAN{};
    // The wave data of a slot without its own starts on the first image,
    // read only once that image is recognised.
    const IMAGE_SPAN first{fallback, fallbackSize};
    if (first.Holds(uint64_t(0), kHeaderSize) && std::memcmp(fallback, "UTG VPRM", 8) == 0)
        p.wd.Init(0, first, 0);
    else
        p.wd.Init(0, IMAGE_SPAN{}, 0);
    const IMAGE_SPAN own{image, size};
    if (!own.Holds(uint64_t(0), kHeaderSize) || std::memcmp(image, "UTG VPRM", 8) != 0)
        return;
    p.image = own;
    const uint32_t table = Rd32(image + 32);
    if (table != 0)
        p.wd.Init(0, own, table);
}

uint32_t VD_CONCRETE::GetInternalBankOfPkgVprm(const IMAGE_SPAN& image, uint8_t msb, uint8_t lsb)
{
    if (!image.base || msb > 127 || lsb > 127)
        return 0xFFFF;
    const uint8_t format = image.At(30)[0];
    const uint64_t table = Rd32(image.At(36));
    if (format == 0x20 || format == 0x30) {
        const uint64_t at = table + uint64_t(msb) * 128 + lsb;
        if (!image.Holds(at, 1))
            return 0xFFFF;
        const uint8_t bank = image.At(at)[0];
        return bank == 0xFF ? 0xFFFF : bank;
    }
    if (format == 0x31) {
        const uint64_t at = table + uint64_t(msb) * 256 + uint64_t(lsb) * 2;
        if (!image.Holds(at, 2))
            return 0xFFFF;
        return Rd16(image.At(at));
    }
    return 0xFFFF;
}

const uint8_t* VD_CONCRETE::GetVcePtrOfPkgVprm(const IMAGE_SPAN& image, uint32_t bank, uint8_t program)
{
    if (!image.base || bank >= 0xFFFF || program > 127)
        return nullptr;
    const uint64_t index = Rd32(image.At(40)) + uint64_t(bank) * 256 + uint64_t(program) * 2;
    if (!image.Holds(index, 2))
        return nullptr;
    const uint16_t number = Rd16(image.At(index));
    if (number == 0xFFFF)
        return nullptr;
    const uint64_t slot = Rd32(image.At(44)) + uint64_t(number) * 4;
    if (!image.Holds(slot, 4))
        return nullptr;
    const uint64_t record = Rd32(image.At(slot));
    if (!image.Holds(record, 1))
        return nullptr;
    return image.At(record);
}

const uint8_t* VD_CONCRETE::GetVceOfPkgVprm(uint8_t package, uint8_t msb, uint8_t lsb, uint8_t program) const
{
    if (package >= count_)
        return nullptr;
    const IMAGE_SPAN& image = packages_[package].image;
    return GetVcePtrOfPkgVprm(image, GetInternalBankOfPkgVprm(image, msb, lsb), program);
}

bool VD_CONCRETE::BankOrVoiceExistsInThisPackage(uint8_t package, uint8_t msb, uint8_t lsb, uint8_t program) const
{
    if (package >= count_ || !packages_[package].image.base)
        return false;
    if (program == 255)
        return GetInternalBankOfPkgVprm(packages_[package].image, msb, lsb) != 0xFFFF;
    return GetVceOfPkgVprm(package, msb, lsb, program) != nullptr;
}

bool VD_CONCRETE::BankOrVoiceExists(uint8_t msb, uint8_t lsb, uint8_t program) const
{
    for (uint8_t p = 0; p < count_; ++p)
        if (BankOrVoiceExistsInThisPackage(p, msb, lsb, program))
            return true;
    return false;
}

const uint8_t* VD_CONCRETE::FindVoice(uint8_t msb, uint8_t lsb, uint8_t program, bool (*accept)(uint8_t),
                                      uint8_t* package) const
{
    for (uint8_t p = 0; p < count_; ++p) {
        const uint8_t* voice = GetVceOfPkgVprm(p, msb, lsb, program);
        if (voice && (!accept || accept(voice[0]))) {
            if (package)
                *package = p;
            return voice;
        }
    }
    return nullptr;
}

bool VD_CONCRETE::CreateCertainVdcOfPkgVprm(uint8_t package, VD_STORAGE& storage, const uint8_t* voice)
{
    VD_C* view = nullptr;
    void* at = storage.Bytes();
    switch (voice[0]) {
    case 0x00:
        view = new (at) VD_UNV_C;
        break;
    case 0x08:
    case 0x09:
        view = new (at) VD_OX_C;
        break;
    case 0x10:
        view = new (at) VD_NRM_C;
        break;
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
        view = new (at) VD_KIT_C;
        break;
    case 0x60:
    case 0x61:
        view = new (at) VD_NTRL_C;
        break;
    case 0x64:
        view = new (at) VD_OGFL_C;
        break;
    case 0x66:
        view = new (at) VD_XA_C;
        break;
    case 0x68:
    case 0x69:
    case 0x6A:
        view = new (at) VD_DRAVO_C;
        break;
    default:
        return false;
    }
    view->Init(this, voice, package);
    storage.Set(view);
    return true;
}

bool VD_CONCRETE::CreateVce(VD_STORAGE& storage, uint8_t msb, uint8_t lsb, uint8_t program)
{
    cachedMsb_ = msb;
    cachedLsb_ = lsb;
    cachedPc_ = program;
    for (uint8_t p = 0; p < count_; ++p) {
        const uint8_t* voice = GetVceOfPkgVprm(p, msb, lsb, program);
        if (!voice || !CreateCertainVdcOfPkgVprm(p, storage, voice))
            continue;
        // A voice that does not fit its image reads as the empty view.
        return storage.View()->Voice() != nullptr;
    }
    VD_C* empty = new (storage.Bytes()) VD_C;
    empty->Init(this, nullptr, 0);
    storage.Set(empty);
    return false;
}

const uint8_t* VD_CONCRETE::GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t key)
{
    if (!(msb == kitKey_[0] && lsb == kitKey_[1] && program == kitKey_[2])) {
        uint8_t package = 0;
        const uint8_t* voice = FindVoice(msb, lsb, program, IsKit, &package);
        if (!voice)
            return nullptr;
        VD_KIT_C* kit = new (kit_.Bytes()) VD_KIT_C;
        kit->Init(this, voice, package);
        kit_.Set(kit);
        kitCache_ = kit;
        kitKey_[0] = msb;
        kitKey_[1] = lsb;
        kitKey_[2] = program;
    }
    if (!kitCache_ || !kitCache_->Voice() || key > 127)
        return nullptr;
    return kitCache_->GetDrumSetupParameters(key);
}

bool VD_CONCRETE::GetVoiceInfoAccordingToVoiceAlgorithm(const IMAGE_SPAN& image, const uint8_t* voice,
                                                        UTG_VCE_INFO* info)
{
    const uint8_t algorithm = voice[0];
    if (!image.Holds(voice, CommonSize(algorithm)))
        return false;
    switch (algorithm) {
    case 0x00:
        info->kind = 11;
        break;
    case 0x08:
    case 0x10:
        info->kind = 1;
        break;
    case 0x09:
        info->kind = 8;
        break;
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
        info->kind = 2;
        break;
    case 0x60:
    case 0x61:
        info->kind = 4;
        info->flags = voice[37] != 0 ? 1 : 0;
        break;
    case 0x64:
        info->kind = 3;
        break;
    case 0x66: {
        info->kind = 7;
        uint32_t flags = uint32_t(voice[12] & 0x0F) << 12;
        if (voice[28])
            flags |= 0x0800;
        if (voice[30])
            flags |= 0x0400;
        if (voice[32])
            flags |= 0x0200;
        switch (voice[34]) {
        case 0:
            break;
        case 1:
            flags += 0x101;
            break;
        case 7:
            flags += 0x103;
            break;
        case 8:
            flags += 0x104;
            break;
        case 9:
            flags += 0x105;
            break;
        case 10:
            flags += 0x106;
            break;
        case 11:
            flags += 0x107;
            break;
        default:
            flags += 0x102;
            break;
        }
        if (voice[38])
            flags += 0x108;
        info->flags = static_cast<uint16_t>(flags);
        info->value = voice[35] & 127;
        break;
    }
    case 0x68:
    case 0x69:
    case 0x6A: {
        // Read through the family's voice state set.
        VDVS_VCE_DRAVO dravo;
        VDVS_VCE_XAV xav;
        VDVS_VCE_XAF xaf;
        VDVS_VCE_DRAVO_BASE* set = algorithm == 0x68 ? static_cast<VDVS_VCE_DRAVO_BASE*>(&dravo)
                                   : algorithm == 0x69 ? static_cast<VDVS_VCE_DRAVO_BASE*>(&xav)
                                                      : static_cast<VDVS_VCE_DRAVO_BASE*>(&xaf);
        set->SetDVS(VDVS_BASE::Of(voice));
        info->kind = 9;
        info->flags = VD_DRAVO_C::GetSwMd(voice);
        info->value = set->GetLfoInitCount() & 127;
        break;
    }
    default:
        info->kind = 1;
        break;
    }
    return true;
}

void VD_CONCRETE::GetVceInfo(uint8_t msb, uint8_t lsb, uint8_t program, UTG_VCE_INFO* info) const
{
    if (!info)
        return;
    uint8_t package = 0;
    const uint8_t* voice = FindVoice(msb, lsb, program, AnyAlgorithm, &package);
    if (voice)
        GetVoiceInfoAccordingToVoiceAlgorithm(packages_[package].image, voice, info);
}

const WD_C* VD_CONCRETE::Wdc(uint8_t package) const
{
    if (package >= count_ || !packages_[package].image.base)
        return nullptr;
    return &packages_[package].wd;
}

const uint8_t* VD_CONCRETE::PackagedAdrs(uint8_t package) const
{
    return package < count_ ? packages_[package].image.base : nullptr;
}

IMAGE_SPAN VD_CONCRETE::PackagedSpan(uint8_t package) const
{
    return package < count_ ? packages_[package].image : IMAGE_SPAN{};
}

} // namespace UTG
