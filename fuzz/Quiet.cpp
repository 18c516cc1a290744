#include "FuzzTarget.h"

#include <QtGlobal>

namespace Fuzz {

void quiet()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace Fuzz
