#pragma once
// What a test sets process-wide for the voice library (the wave codec, the
// library's log and messenger, the voice content reader) is what a compile's
// worker reads while it converts and binds waves. The program sets it once,
// before its facade starts any compile, and never puts it back; a test that
// puts it back while a facade lives ends that facade's compiles first (each
// worker after the job it runs), through this one helper, so that no worker
// meets the wiring as it changes or a codec that is gone.

#include "application/facade/Facade.h"
#include "application/target/InstallTarget.h"

namespace ApplicationTest {

inline void endCompiles()
{
    if (!Application::Facade::exists())
        return;
    if (Application::InstallTarget *target = Application::Facade::instance().data.target.get())
        target->haltCompiles();
}

} // namespace ApplicationTest
