#include "ISoftSynth.h"

#include <mutex>
#include <utility>

namespace SoftSynth {

namespace {

std::mutex &makersMutex()
{
    static std::mutex mutex;
    return mutex;
}

Makers &installed()
{
    static Makers makers;
    return makers;
}

Makers current()
{
    const std::lock_guard<std::mutex> lock(makersMutex());
    return installed();
}

} // namespace

ISoftSynth *SoftSynthFactory::create(TARGET target)
{
    const Makers makers = current();
    if (!makers.engine)
        return nullptr;
    return makers.engine(target == INSTRUMENT ? INSTRUMENT : SOFT_SYNTH);
}

void SoftSynthFactory::destroy(ISoftSynth *engine)
{
    delete engine;
}

Makers SoftSynthFactory::install(Makers makers)
{
    const std::lock_guard<std::mutex> lock(makersMutex());
    std::swap(installed(), makers);
    return makers;
}

} // namespace SoftSynth
