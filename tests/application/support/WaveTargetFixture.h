#pragma once
// A target fixture whose tests run the real voice compiler over real waves:
// the voice layer started once for the suite, the wave codec installed for
// each test and the one before it put back, and user waves imported from
// WAVE files made on the spot.

#include "application/support/CompilesEnd.h"
#include "foundation/core/ContentTraits.h"
#include "application/voice/VsfFacade.h"
#include "application/waves/DataModelWave.h"
#include "application/TargetFixture.h"
#include "application/WavTestCodec.h"
#include "wave-tools/WaveCodec.h"

#include <QFile>

#include <cstdint>
#include <string>

namespace ApplicationTest {

class WaveTargetFixture : public TargetFixture {
protected:
    static void SetUpTestSuite() { Application::VsfFacade::startUp(); }
    static void TearDownTestSuite() { Application::ContentTraits::setVoiceContentReader(nullptr); }

    void SetUp() override
    {
        previousCodec = VSF::GetWaveCodec();
        WaveTools::installWaveCodec();
    }
    void TearDown() override
    {
        endCompiles();
        VSF::SetWaveCodec(previousCodec);
    }

    // Imports a mono 16-bit WAVE file of `frames` frames as a user wave of
    // the open target; its key.
    std::string userWave(const std::string &name, std::uint32_t frames)
    {
        using Application::DataModelWave;
        const QString path = dir.filePath(QString::fromStdString(name));
        {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            const std::string bytes = makeWav(1, 44100, 16, frames);
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        DataModelWave &waves = *facade->data.model.wave;
        waves.command<DataModelWave::Command::Open>()(QString::fromStdString(target().instrument()));
        auto &import = waves.command<DataModelWave::Command::ImportWave>();
        import(path);
        EXPECT_TRUE(import.result());
        return waves.size() == 0 ? std::string() : waves.query(waves.size() - 1).key;
    }

private:
    VSF::IWAVE_CODEC *previousCodec = nullptr;
};

} // namespace ApplicationTest
