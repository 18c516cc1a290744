// A console that ends while its target still compiles user waves ends that
// compile before the voice library's wiring (the wave codec, its log) is put
// back: the compile's worker never reads a wave with a codec that changes
// or goes under it. The consoles here are made as the console tests make
// theirs (the wiring a member of the fixture, the facade in its base), and
// each ends with wave jobs queued and one of them reading a wave.
#include "ConsoleFixture.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"
#include "common/Gate.h"

#include "application/pack-compiler/PackCompiler.h"
#include "application/target/InstallTarget.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A console whose user waves of an Arvena are open and that Arvena the target,
// with the program's wiring.
class EndingConsole : public ConsoleTest::Console {
public:
    EndingConsole()
    {
        openWaves("ARV-1", "Arvena");
        EXPECT_EQ(run("target-open ARV-1"), "done:target-open Arvena ARV-1\n");
    }
    void TestBody() override {}

    using Console::file;
    using Console::run;

    Application::PackCompiler::Queue &compileQueue()
    {
        const Application::PackCompiler *compiler = facade.data.target->compiler();
        EXPECT_NE(compiler, nullptr);
        return const_cast<Application::PackCompiler &>(*compiler).queue();
    }

    // Imports `count` waves named from `stem`, each `frames` frames long;
    // false when one was not stored.
    bool importWaves(const std::string &stem, int count, std::uint32_t frames)
    {
        for (int n = 0; n < count; ++n) {
            const std::string name = stem + std::to_string(n);
            const std::string path =
                file((name + ".wav").c_str(), ConsoleTest::makeWav(frames + static_cast<std::uint32_t>(n))).toStdString();
            const std::string printed = run(("wave-import-wave " + path).c_str());
            if (printed != "done:wave-import-wave " + name + "\n") {
                ADD_FAILURE() << path << ": " << printed;
                return false;
            }
        }
        return true;
    }

    ApplicationTest::ProgramWiring wiring;
};

// The program's codec, every call handed on to it, that watches the calls
// the compile's worker makes once armed: the first one waits inside the
// codec until either the codec is put back (the fault: the wiring changed
// under a compile reading a wave) or the compile is told to stop (its
// waiting jobs dropped, as a halt drops them).
class WatchedCodec : public VSF::IWAVE_CODEC {
public:
    WatchedCodec() : m_main(std::this_thread::get_id()) {}
    // Never left installed when it goes (a test that stopped early).
    ~WatchedCodec() override
    {
        if (VSF::GetWaveCodec() == this)
            VSF::SetWaveCodec(m_real);
    }
    WatchedCodec(const WatchedCodec &) = delete;
    WatchedCodec &operator=(const WatchedCodec &) = delete;

    // Installed over the codec installed now, watching that compile queue.
    void install(Application::PackCompiler::Queue &queue)
    {
        m_real = VSF::GetWaveCodec();
        m_queue = &queue;
        VSF::SetWaveCodec(this);
    }
    void arm() { m_armed = true; }
    // Set once the worker waits inside the codec.
    std::future<void> entered() { return m_entered.get_future(); }
    bool putBackUnderARead() const { return m_putBack; }
    std::size_t queuedAtEntry() const { return m_queuedAtEntry; }

    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream &in, VSF::ENUM_WAVEFORM kind,
                                                       VSF::WAVE_DATA *data) override
    {
        watch();
        return m_real->ReadWaveProperty(in, kind, data);
    }
    std::unique_ptr<VSF::WAVE_SAMPLES> OpenWaveSamples(std::istream &in) override
    {
        watch();
        return m_real->OpenWaveSamples(in);
    }
    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string &container) override
    {
        watch();
        return m_real->CreateAudioReader(container);
    }
    std::unique_ptr<std::istream> StreamKTWV(std::shared_ptr<std::istream> source, unsigned short channel) override
    {
        watch();
        return m_real->StreamKTWV(std::move(source), channel);
    }
    unsigned ConvertToKTWV(VSF::AUDIO_FILE &file, std::ostream &out, unsigned short channel) override
    {
        watch();
        return m_real->ConvertToKTWV(file, out, channel);
    }
    unsigned WriteKTWV(std::ostream &out, const std::vector<std::int16_t> &samples,
                       const VSF::KTWV_SETTING &setting) override
    {
        watch();
        return m_real->WriteKTWV(out, samples, setting);
    }
    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &samples,
                                                     std::uint32_t loopStart, std::uint32_t loopEnd, bool oneShot,
                                                     double ratio) override
    {
        watch();
        return m_real->PitchUpLooped(samples, loopStart, loopEnd, oneShot, ratio);
    }

private:
    // The halt leaves the running job and its own end: at most two.
    static constexpr std::size_t kHaltedQueue = 2;

    void watch()
    {
        if (std::this_thread::get_id() == m_main || !m_armed.exchange(false))
            return;
        m_queuedAtEntry = m_queue->size();
        m_entered.set_value();
        while (VSF::GetWaveCodec() == this && m_queue->size() > kHaltedQueue)
            std::this_thread::yield();
        m_putBack = VSF::GetWaveCodec() != this;
    }

    VSF::IWAVE_CODEC *m_real = nullptr;
    Application::PackCompiler::Queue *m_queue = nullptr;
    const std::thread::id m_main;
    std::atomic<bool> m_armed{false};
    std::promise<void> m_entered;
    std::atomic<bool> m_putBack{false};
    std::atomic<std::size_t> m_queuedAtEntry{0};
};

} // namespace

// The worker is held inside the codec, reading a wave, while the console
// ends: the compile must be told to stop before the wiring goes.
TEST(CompileAtTheEnd, AConsoleEndsItsCompileBeforeItsWiringGoes)
{
    constexpr int kWaves = 6;
    VSF::IWAVE_CODEC *const before = VSF::GetWaveCodec();
    // Outlives the console, whose compile reads through it.
    WatchedCodec codec;
    auto console = std::make_unique<EndingConsole>();
    Application::PackCompiler::Queue &queue = console->compileQueue();
    ASSERT_NE(VSF::GetWaveCodec(), nullptr) << "the wiring installs the program's codec";
    codec.install(queue);

    // The wave jobs wait behind a held one, so that all are queued when the
    // worker starts on them; the hold opens at the latest as the test stops.
    const auto hold = std::make_shared<TestSupport::Gate>();
    const std::unique_ptr<TestSupport::Gate, void (*)(TestSupport::Gate *)> openAtTheEnd(
        hold.get(), [](TestSupport::Gate *gate) { gate->open(); });
    queue.push_back([hold] { hold->pass(); });
    ASSERT_TRUE(console->importWaves("Wave", kWaves, 3000));
    ASSERT_GE(queue.size(), std::size_t(kWaves) + 1);
    codec.arm();
    std::future<void> entered = codec.entered();
    hold->open();
    entered.wait();
    EXPECT_GT(codec.queuedAtEntry(), std::size_t(2)) << "the worker should read the first of several waves";

    console.reset();
    EXPECT_FALSE(codec.putBackUnderARead()) << "the wave codec was put back while the compile read a wave with it";
    EXPECT_EQ(VSF::GetWaveCodec(), before) << "the wiring puts back the codec it found";
}
