// The custom widgets under the pointer: a drag across the wave map holding 20
// blocks, and a hover sweep over the 128-note keyboard. Each move is one
// pointer event through the widget's own event handling, offscreen.
#include "gui/widgets/Keyboard.h"
#include "gui/widgets/WaveBlockLocation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, w->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The wave map as the voice editor sets it up, holding 20 blocks of six keys.
struct WaveMap
{
    WaveMap()
    {
        window.resize(700, 160);
        map = new WaveBlockLocation(&window);
        map->setGeometry(0, 0, 700, 160);
        map->setTopMargin(4);
        map->setLeftMargin(4);
        map->setRightMargin(4);
        map->setBottomMargin(4);
        map->setMinimumCol(0);
        map->setMaximumCol(127);
        map->setMinimumRow(1);
        map->setMaximumRow(127);
        map->setDefaultBlockSize(QSize(12, 127));
        map->setSingleSelection(false);
        map->multipleShaping = true;
        map->setDefaultAngleShaperPenSize(QSize(8, 8));
        map->setDefaultEdgeShaperPenSize(QSize(8, 8));
        for (int c = 12; c <= 120; c += 12) map->addWaveBlockGridCol(c);
        // Twenty blocks of six keys each over the lower half of the
        // velocities, so the upper half stays free to drag through.
        for (int i = 0; i < 20; ++i)
            map->createBlock(BlockCells(BlockCell(i * 6, 64), BlockCell(i * 6 + 5, 127)));
        QPainter inactive;
        for (Block* b : map->blockVector()) map->drawBlock(*b, inactive, false);
        window.show();
    }
    QWidget window;
    WaveBlockLocation* map = nullptr;
};

void BM_WaveMapDrag20Blocks(benchmark::State& state)
{
    WaveMap w;
    const QRect r = w.map->block(10)->drawingRect();
    const QPoint start = r.center();
    sendMouse(w.map, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Back and forth across the map, through free space and over the
        // other blocks (accepted and refused positions alike).
        const int dx = (step % 200) - 100;
        const int dy = -((step % 60));
        sendMouse(w.map, QEvent::MouseMove, start + QPoint(dx * 3, dy), Qt::NoButton, Qt::LeftButton);
        ++step;
    }
    sendMouse(w.map, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WaveMapDrag20Blocks);

// The cell under a point: the widget's lookup against the scan over every
// cell that the grid's geometry is defined by (the baseline it must beat).
void BM_CellLookup(benchmark::State& state)
{
    WaveMap w;
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.map->toBlockCellFrom(QPoint(x % 700, (x * 7) % 160)));
        ++x;
    }
}
BENCHMARK(BM_CellLookup);

BlockCell scanEveryCell(const BlockLocation& map, QPoint p)
{
    const QRect a = map.grid(map.minimumCol(), map.minimumRow()), b = map.grid(map.maximumCol(), map.maximumRow());
    const int px = std::min(std::max(p.x(), a.left()), b.right() - 1);
    const int py = std::min(std::max(p.y(), a.top()), b.bottom() - 1);
    for (int row = map.minimumRow(); row <= map.maximumRow(); ++row)
        for (int col = map.minimumCol(); col <= map.maximumCol(); ++col) {
            const QRect g = map.grid(col, row);
            if (g.left() <= px && px < g.right() && g.top() <= py && py < g.bottom()) return BlockCell(col, row);
        }
    return BlockCell(-1, -1);
}

void BM_CellLookupScanBaseline(benchmark::State& state)
{
    WaveMap w;
    int x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanEveryCell(*w.map, QPoint(x % 700, (x * 7) % 160)));
        ++x;
    }
}
BENCHMARK(BM_CellLookupScanBaseline);

QPixmap solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return QPixmap::fromImage(image);
}

// One pointer movement over the 751-pixel keyboard of all 128 notes, swept
// from the lowest key to the highest (each movement arrives as a hover move
// and a mouse move, two hit tests).
void BM_KeyboardHoverSweep(benchmark::State& state)
{
    QWidget window;
    window.resize(751, 100);
    auto* keyboard = new Keyboard(&window);
    keyboard->setGeometry(0, 0, 751, 100);
    keyboard->setPlaceType(Keyboard::PLACE_TYPE_HORIZONTAL);
    keyboard->setStartNote(Keyboard::NOTE_NAME_C__2);
    keyboard->setKeyCount(128);
    keyboard->setBlackKeyMarginCS(-2);
    keyboard->setBlackKeyMarginEF(1);
    keyboard->setBlackKeyMarginFS(-2);
    keyboard->setBlackKeyMarginBF(1);
    keyboard->setAroundKeyMargin(-1);
    const QPixmap white = solid(10, 100, Qt::white), black = solid(6, 60, Qt::black);
    for (int n = 0; n < 128; ++n) {
        Key* k = keyboard->key(n);
        const QPixmap& p = Keyboard::isWhiteKey(n) ? white : black;
        k->setPixmapNormal(p);
        k->setPixmapNormalHover(p);
    }
    // With a tip text every movement also moves the standard tool tip.
    if (state.range(0) != 0) keyboard->setToolTip(QStringLiteral("C3"));
    window.show();
    int x = 0;
    for (auto _ : state) {
        sendMouse(keyboard, QEvent::MouseMove, QPoint(x, 30 + (x % 60)), Qt::NoButton, Qt::NoButton);
        x = (x + 1) % 751;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyboardHoverSweep)->Arg(0)->Arg(1)->ArgName("tip");

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
