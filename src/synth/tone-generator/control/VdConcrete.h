#pragma once
// The packaged voice image reader: up to six images, voices found by bank
// MSB, LSB and program, views built in storage the caller provides. Every
// header word, table entry and offset is checked against the image size
// before it is used.

#include "ImageSpan.h"
#include "UtgTypes.h"
#include "VdView.h"
#include "WdC.h"

#include <cstdint>

namespace UTG {

class VD_M {
public:
    virtual ~VD_M() = default;
    virtual void Init(const VDM_SETTINGS& settings, UTG_C* tg) = 0;
    virtual bool BankOrVoiceExists(uint8_t msb, uint8_t lsb, uint8_t program) const = 0;
    virtual bool CreateVce(VD_STORAGE& view, uint8_t msb, uint8_t lsb, uint8_t program) = 0;
    virtual const uint8_t* GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t key) = 0;
    virtual void GetVceInfo(uint8_t msb, uint8_t lsb, uint8_t program, UTG_VCE_INFO* info) const = 0;
    virtual const WD_C* Wdc(uint8_t package) const = 0;
    virtual const uint8_t* PackagedAdrs(uint8_t package) const = 0;
    // The image of a package with its size; an empty span when it is missing.
    virtual IMAGE_SPAN PackagedSpan(uint8_t package) const = 0;
    virtual uint8_t GetCachedMsb() const = 0;
    virtual uint8_t GetCachedLsb() const = 0;
    virtual uint8_t GetCachedPc() const = 0;
    virtual const uint8_t* GetPneq() const { return nullptr; }
    // The first voice of the triple (in package order) that `accept` takes.
    virtual const uint8_t* FindVoice(uint8_t msb, uint8_t lsb, uint8_t program, bool (*accept)(uint8_t algorithm),
                                     uint8_t* package) const = 0;
};

class VD_CONCRETE final : public VD_M {
public:
    static constexpr int kPackages = 6;
    static constexpr uint64_t kHeaderSize = 48;

    void Init(const VDM_SETTINGS& settings, UTG_C* tg) override;
    bool BankOrVoiceExists(uint8_t msb, uint8_t lsb, uint8_t program) const override;
    bool CreateVce(VD_STORAGE& view, uint8_t msb, uint8_t lsb, uint8_t program) override;
    const uint8_t* GetDrumSetup(uint8_t msb, uint8_t lsb, uint8_t program, uint8_t key) override;
    void GetVceInfo(uint8_t msb, uint8_t lsb, uint8_t program, UTG_VCE_INFO* info) const override;
    const WD_C* Wdc(uint8_t package) const override;
    const uint8_t* PackagedAdrs(uint8_t package) const override;
    IMAGE_SPAN PackagedSpan(uint8_t package) const override;
    uint8_t GetCachedMsb() const override { return cachedMsb_; }
    uint8_t GetCachedLsb() const override { return cachedLsb_; }
    uint8_t GetCachedPc() const override { return cachedPc_; }
    const uint8_t* FindVoice(uint8_t msb, uint8_t lsb, uint8_t program, bool (*accept)(uint8_t algorithm),
                             uint8_t* package) const override;

    bool CreateCertainVdcOfPkgVprm(uint8_t package, VD_STORAGE& view, const uint8_t* voice);
    void SetVprmAdrsAndWaveformData(const uint8_t* image, uint64_t size, const uint8_t* fallback,
                                    uint64_t fallbackSize, uint8_t package);
    bool BankOrVoiceExistsInThisPackage(uint8_t package, uint8_t msb, uint8_t lsb, uint8_t program) const;
    const uint8_t* GetVceOfPkgVprm(uint8_t package, uint8_t msb, uint8_t lsb, uint8_t program) const;
    static uint32_t GetInternalBankOfPkgVprm(const IMAGE_SPAN& image, uint8_t msb, uint8_t lsb);
    static const uint8_t* GetVcePtrOfPkgVprm(const IMAGE_SPAN& image, uint32_t bank, uint8_t program);
    static bool GetVoiceInfoAccordingToVoiceAlgorithm(const IMAGE_SPAN& image, const uint8_t* voice,
                                                      UTG_VCE_INFO* info);
    uint8_t PackageCount() const { return count_; }

private:
    struct Package {
        IMAGE_SPAN image; // base null: no image
        WD_C wd;
    };

    UTG_C* tg_ = nullptr;
    uint8_t count_ = 0;
    Package packages_[kPackages];
    uint8_t cachedMsb_ = 255, cachedLsb_ = 255, cachedPc_ = 255;
    uint8_t kitKey_[3] = {255, 255, 255};
    VD_KIT_C* kitCache_ = nullptr;
    VD_STORAGE kit_;
};

// -100…+100 to -64…+64, halves away from zero.
int8_t CnvPm100ToPm64(int value);

} // namespace UTG
