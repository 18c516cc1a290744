#include "CompilerSettings.h"

namespace Application {
namespace IniSpec {
namespace Custom {
namespace Compiler {
namespace Thread {

QThread::Priority toPriority(int value)
{
    if (value >= QThread::IdlePriority && value <= QThread::TimeCriticalPriority)
        return static_cast<QThread::Priority>(value);
    return QThread::InheritPriority;
}

} // namespace Thread
} // namespace Compiler
} // namespace Custom
} // namespace IniSpec
} // namespace Application
