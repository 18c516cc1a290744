#pragma once
// The voice library wired for a test as the program wires it at start-up:
// the "System" codec as the locale's codec, the wave codec over the wave
// tools and the voice types registered (what the start-up's voice-library
// set-up does), and a process log at the console's default level that takes
// the toolkit's messages and, through the application's messenger, the voice
// library's (what the arguments' apply does). Everything is put back as it
// was when the wiring ends, once the compiles of a facade still alive have
// ended (CompilesEnd.h). The log's text is kept for the test to read.

#include "application/support/CompilesEnd.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/Log.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfLogger.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/waverom/vsf_wave_file.h"
#include "wave-tools/WaveCodec.h"

#include <QTextCodec>
#include <QtGlobal>

#include <memory>
#include <sstream>
#include <string>

namespace ApplicationTest {

class ProgramWiring {
public:
    ProgramWiring()
        : m_localeCodec(QTextCodec::codecForLocale()), m_waveCodec(VSF::GetWaveCodec()),
          m_messenger(VSF::LIB::GetMessenger()), m_sink(std::make_shared<std::ostringstream>()),
          m_log(std::make_shared<Application::Log>(m_sink, Application::Log::Level::Warn))
    {
        if (QTextCodec *codec = QTextCodec::codecForName("System"))
            QTextCodec::setCodecForLocale(codec);
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
        m_processLog = Application::Log::setProcessLog(m_log);
        m_handler = qInstallMessageHandler(&Application::Log::fromQtMsg);
        Application::VsfFacade::setLog(Application::Log::processLog());
        Application::VsfFacade::eventLoggerInstance()->resetLog();
    }
    ~ProgramWiring()
    {
        endCompiles();
        Application::VsfFacade::setLog(nullptr);
        if (m_messenger)
            VSF::AttachMessenger(*m_messenger);
        qInstallMessageHandler(m_handler);
        Application::Log::setProcessLog(m_processLog);
        VSF::SetWaveCodec(m_waveCodec);
        Application::ContentTraits::setVoiceContentReader(nullptr);
        QTextCodec::setCodecForLocale(m_localeCodec);
    }
    ProgramWiring(const ProgramWiring &) = delete;
    ProgramWiring &operator=(const ProgramWiring &) = delete;

    // What the log has taken so far.
    std::string logText() const { return m_sink->str(); }

private:
    QTextCodec *m_localeCodec;
    VSF::IWAVE_CODEC *m_waveCodec;
    VSF::VSF_MESSENGER *m_messenger;
    std::shared_ptr<std::ostringstream> m_sink;
    std::shared_ptr<Application::Log> m_log;
    std::shared_ptr<Application::Log> m_processLog;
    QtMessageHandler m_handler = nullptr;
};

} // namespace ApplicationTest
