#pragma once
// Reading a rendered tone: its frequency from its zero crossings, and the
// note number of the console's note texts.

#include <QString>

#include <cstddef>
#include <cstring>
#include <vector>

namespace ConsoleTest {

// The frequency of a 44.1 kHz tone from its rising zero crossings
// (interpolated) between `from` and `to`; 0 without two of them.
inline double frequencyOf(const std::vector<float> &x, std::size_t from, std::size_t to)
{
    double first = -1, last = -1;
    int cycles = -1;
    for (std::size_t i = from + 1; i < to && i < x.size(); ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            const double at = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++cycles;
        }
    return cycles > 0 ? 44100.0 * cycles / (last - first) : 0.0;
}

// A note number of the console's note text ("C3" = 60, "A#-1" = 22); -1
// for another text.
inline int noteNumber(const QString &text)
{
    static const char *const names[] = {"C#", "D#", "F#", "G#", "A#", "C", "D", "E", "F", "G", "A", "B"};
    static const int values[] = {1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11};
    for (int i = 0; i < 12; ++i)
        if (text.startsWith(QLatin1String(names[i]))) {
            bool ok = false;
            const int octave = text.mid(int(std::strlen(names[i]))).toInt(&ok);
            return ok ? values[i] + 12 * (octave + 2) : -1;
        }
    return -1;
}

} // namespace ConsoleTest
