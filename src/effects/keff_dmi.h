#pragma once
// The effect cores the effect host runs: reverb, chorus and variation.
//
// STAND-IN: the effect processor's blocks and programs are not built yet.
// These cores keep the parameter interface and its result codes; the reverb
// and chorus cores return silence and the variation core passes its input
// through unchanged. See README.md in this folder.

#include <cstdint>

namespace keff {
namespace dmi {

constexpr int32_t kOk = 0;
constexpr int32_t kNotSupported = static_cast<int32_t>(0x80000001u);
constexpr int32_t kBadArgument = static_cast<int32_t>(0x80000002u);

class CCore {
public:
    enum class Kind { Reverb, Chorus, Variation };

    explicit CCore(Kind kind);
    virtual ~CCore() = default;

    virtual int32_t SetSampleRate(float rate);
    virtual int32_t SetParameter(int kind, int index, float value);
    virtual int32_t GetParameter(int kind, int index, float* value);
    virtual int32_t SetDmiParameter(int kind, int number, short value);
    virtual int32_t GetDmiParameter(int kind, int number, short* value);
    // Processes one stereo pair in place (in == out).
    virtual void Process(float** in, float** out, int frames);

    Kind kind() const { return kind_; }
    short typeMsb() const { return msb_; }
    short typeLsb() const { return lsb_; }
    int connection() const { return connection_; }
    short userParameter(int n) const { return n >= 0 && n < 32 ? user_[n] : 0; }
    short controlAmount(int n) const { return n >= 0 && n < 32 ? control_[n] : 0; }
    int driveRef() const { return 68; }

private:
    Kind kind_;
    float sampleRate_ = 44100.0f;
    short msb_ = 0, lsb_ = 0;
    int connection_ = 0;
    short user_[32] = {};
    short control_[32] = {};
};

} // namespace dmi
} // namespace keff

keff::dmi::CCore* keff_dmi_CreateRevNew();
keff::dmi::CCore* keff_dmi_CreateChoNew();
keff::dmi::CCore* keff_dmi_CreateVarNew();
