#pragma once
// The process-wide set-up that the program's start-up makes before a facade
// exists: the locale's text codec, the wave codec and voice types of the voice
// library, and its message hook into the process log.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfLogger.h"
#include "foundation/core/Log.h"
#include "wave-tools/WaveCodec.h"

#include <QTextCodec>

namespace GuiTest {

inline void setUpAsMain()
{
    static const bool done = [] {
        if (QTextCodec *codec = QTextCodec::codecForName("System"))
            QTextCodec::setCodecForLocale(codec);
        WaveTools::installWaveCodec();
        Application::VsfFacade::startUp();
        Application::VsfFacade::setLog(Application::Log::processLog());
        return true;
    }();
    (void)done;
}

} // namespace GuiTest
