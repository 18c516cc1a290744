#pragma once
// A tone generator for host tests: records every call in order and renders a
// known signal (left = +value, right = −value).

#include "synth/Sutg.h"

#include <cstring>
#include <string>
#include <vector>

namespace DevicesTest {

class ToneGeneratorDouble : public CKsyn2IF {
public:
    int32_t GetVersion(uint32_t *, uint32_t *, uint32_t *, uint32_t *) override { return 0; }
    int32_t Reset() override
    {
        calls.push_back("Reset");
        return 0;
    }
    int32_t SetSampleRate(float rate) override
    {
        calls.push_back("SetSampleRate " + std::to_string(static_cast<int>(rate)));
        return 0;
    }
    int32_t SetParameter(int, int, float) override { return 0; }
    int32_t GetParameter(int, int, float *) override { return 0; }
    int32_t SetAdditionalData(int kind, const void *data, size_t length) override
    {
        calls.push_back("SetAdditionalData " + std::to_string(kind));
        if (kind == 3 && length == 32)
            std::memcpy(lastSwap, data, 32);
        return swapResult;
    }
    int32_t GetAdditionalData(int kind, void *data, size_t length) override
    {
        if (kind != 1 || length != 4)
            return -1;
        std::memcpy(data, &idle, 4);
        return 0;
    }
    int32_t ProcessMessage(int, int, const unsigned char *bytes, size_t length) override
    {
        messages.emplace_back(bytes, bytes + length);
        return 0;
    }
    int32_t Process(float **, float **outputs, void *, int frames) override
    {
        processCalls.push_back(frames);
        for (int i = 0; i < frames; ++i) {
            outputs[0][i] = value;
            outputs[1][i] = -value;
        }
        return 0;
    }

    std::vector<std::string> calls;
    std::vector<std::vector<unsigned char>> messages;
    std::vector<int> processCalls;
    uint64_t lastSwap[4] = {};
    int32_t swapResult = 0;
    uint32_t idle = 1;
    float value = 0.5f;
};

} // namespace DevicesTest
