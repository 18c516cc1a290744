#pragma once
// The pack compiler's tuning, read from the custom settings at every use.

#include <QThread>

namespace Application {
namespace IniSpec {
namespace Custom {
namespace Compiler {
namespace Thread {

// The worker's priority for a setting: 0 to 6 as they stand, anything else
// (negative values too) inherits the owner's priority.
QThread::Priority toPriority(int value);

} // namespace Thread
} // namespace Compiler
} // namespace Custom
} // namespace IniSpec
} // namespace Application
