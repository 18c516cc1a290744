#include "FuzzTarget.h"

#include <QtGlobal>

namespace Fuzz {

void quiet()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace Fuzz

// The initialiser of every target that defines none of its own.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quiet();
    return 0;
}
