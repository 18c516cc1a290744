#pragma once
// The effect block cores the effect host runs: reverb, chorus and variation.
// A core selects its effect type by MSB and LSB through the preset
// effect-type table (falling back to a neighbouring or neutral type), routes
// user parameters and control offsets to its effect-unit block and runs the
// block with flush-to-zero set. Every operation answers a result code.

#include <cstdint>

namespace keff {

namespace dmi {
namespace up {
namespace sef {
class BlockU5m;
}
} // namespace up
} // namespace dmi

constexpr int32_t kOk = 0;
constexpr int32_t kNotSupported = static_cast<int32_t>(0x80000001u);
constexpr int32_t kBadArgument = static_cast<int32_t>(0x80000002u);

class CKeffIF {
public:
    virtual ~CKeffIF() = default;
    virtual int32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) = 0;
    virtual int32_t Reset() = 0;
    virtual int32_t SetSampleRate(float rate) = 0;
    virtual int32_t SetParameter(int kind, int index, float value) = 0;
    virtual int32_t GetParameter(int kind, int index, float* value) = 0;
    virtual int32_t SetDmiParameter(int kind, int index, short value) = 0;
    virtual int32_t GetDmiParameter(int kind, int index, short* value) = 0;
    virtual int32_t Process(float** inputs, float** outputs, int count) = 0;
    virtual bool Initialize() = 0;
};

namespace dmi {

using keff::kBadArgument;
using keff::kNotSupported;
using keff::kOk;

class CCore : public CKeffIF {
public:
    struct Settings {
        uint32_t blockKind; // 2 reverb, 3 chorus, 4 variation
        uint8_t mode;       // 1 system, 2 insertion
        uint8_t configuration;
        uint16_t blockIndex;
        uint16_t msbLimit;
    };

    explicit CCore(const Settings& settings);
    ~CCore() override;
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    int32_t GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d) override;
    int32_t Reset() override;
    int32_t SetSampleRate(float rate) override;
    int32_t SetParameter(int kind, int index, float value) override;
    int32_t GetParameter(int kind, int index, float* value) override;
    int32_t SetDmiParameter(int kind, int index, short value) override;
    int32_t GetDmiParameter(int kind, int index, short* value) override;
    int32_t Process(float** inputs, float** outputs, int count) override;
    bool Initialize() override;

    virtual up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) = 0;

    // Read-only views for the host and tests.
    uint8_t connectionMode() const { return mode_; }
    uint16_t typeMsb() const { return msb_; }
    uint16_t typeLsb() const { return lsb_; }
    up::sef::BlockU5m* block() const { return block_; }

private:
    int32_t SetType();

    uint32_t version_[4] = {1, 2, 0, 0};
    uint32_t blockKind_;
    uint8_t mode_;
    uint8_t configuration_;
    uint16_t blockIndex_;
    uint16_t msbLimit_;
    up::sef::BlockU5m* block_ = nullptr;
    uint16_t msb_ = 0;
    uint16_t lsb_ = 0;
    uint8_t control_[32] = {};
};

namespace KeffDmi {

class CRevModel : public CCore {
public:
    CRevModel();
    up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) override;
};
class CChoModel : public CCore {
public:
    CChoModel();
    up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) override;
};
class CVarModel : public CCore {
public:
    CVarModel();
    up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) override;
};
class CRevModelNew : public CRevModel {
public:
    up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) override;
};
class CChoModelNew : public CChoModel {
public:
    up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) override;
};
class CVarModelNew : public CVarModel {
public:
    up::sef::BlockU5m* CreateUpBlock(uint8_t mode, uint8_t configuration, uint16_t blockIndex) override;
};

} // namespace KeffDmi
} // namespace dmi
} // namespace keff

keff::dmi::CCore* keff_dmi_CreateRev();
keff::dmi::CCore* keff_dmi_CreateRevNew();
keff::dmi::CCore* keff_dmi_CreateCho();
keff::dmi::CCore* keff_dmi_CreateChoNew();
keff::dmi::CCore* keff_dmi_CreateVar();
keff::dmi::CCore* keff_dmi_CreateVarNew();
