#include "CustomWidgetsCommon.h"

namespace CustomWidgetsCommon {

int minimum(int a, int b) { return b < a ? b : a; }
double minimum(double a, double b) { return a < b ? a : b; }
int maximum(int a, int b) { return b > a ? b : a; }
double maximum(double a, double b) { return a > b ? a : b; }

QString group() { return QStringLiteral("Veltra Widgets"); }

} // namespace CustomWidgetsCommon
