#pragma once
// Installs the real wave codec for one test and removes it afterwards, and
// opens audio files the way the voice library does.

#include "vsf/waverom/vsf_wave_file.h"
#include "wave-tools/WaveCodec.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <sstream>
#include <string>

namespace WaveTest {

class WithCodec : public ::testing::Test {
protected:
    void SetUp() override { VSF::SetWaveCodec(&codec_); }
    void TearDown() override { VSF::SetWaveCodec(nullptr); }

    // The voice library's reader for `bytes`, loaded; null when there is no
    // reader or it does not load. A reader reads its samples from the
    // stream it was loaded from, which the test keeps for its length.
    std::unique_ptr<VSF::AUDIO_FILE> open(const std::string &bytes)
    {
        streams_.emplace_back(bytes, std::ios::in | std::ios::binary);
        std::istringstream &in = streams_.back();
        std::unique_ptr<VSF::AUDIO_FILE> file = VSF::AUDIOFILE_FACTORY::CreateAudioFile(in);
        if (!file || !file->Load(in))
            return nullptr;
        return file;
    }

    // Channel `channel` converted; the KTWV bytes, and the frames answered.
    static std::string convert(VSF::AUDIO_FILE &file, unsigned short channel, unsigned *frames = nullptr)
    {
        std::ostringstream out(std::ios::out | std::ios::binary);
        const unsigned n = VSF::CONVERT_AUDIOFILE::ConvertToKTWV(file, out, channel);
        if (frames)
            *frames = n;
        return out.str();
    }

private:
    WaveTools::WaveCodec codec_;
    std::list<std::istringstream> streams_;
};

}  // namespace WaveTest
