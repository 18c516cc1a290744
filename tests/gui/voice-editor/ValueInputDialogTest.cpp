// The value input dialog's keyboard and window behaviour: Return presses
// OK from the first spin box, and the dialog comes back where it was
// closed while the screens stay the same; its texts show whole in the base
// style and with every font at 15 pt, under both fonts.

#include "gui/screens/voice-editor/EnvelopeGraphs.h"
#include "gui/screens/voice-editor/ValueInputDialog.h"

#include "../support/FacadeFixture.h"
#include "RangeFacade.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/support/EveryFontAt.h"
#include "gui/support/GrabMeasures.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/HelveticaFonts.h"
#include "gui/support/TextFit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using GuiTest::RangeFacade;

namespace {

class ValueInputDialogWindow : public GuiTest::FacadeFixture {
protected:
    ValueInputDialogWindow()
    {
        start();
        behaviour = new TimeGraph(graph);
        behaviour->connectParameter(1, delay);
        behaviour->connectParameter(2, fade);
        behaviour->setVisibleGraph(true);
        behaviour->initialize();
    }

    // Right-clicks the graph and runs `act` on the dialog it opens.
    bool rightClickWith(const std::function<void(ValueInputDialog &)> &act) { return rightClickWith(graph, act); }

    static bool rightClickWith(LineGraph &graph, const std::function<void(ValueInputDialog &)> &act)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<ValueInputDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ran = true;
            act(*dialog);
        });
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&graph, &release);
        return ran;
    }

    LineGraph graph;
    TimeGraph *behaviour = nullptr;
    RangeFacade delay{"delay", 0, 50, 12};
    RangeFacade fade{"fade", 0, 50, 3};
};

TEST_F(ValueInputDialogWindow, ReturnInTheFirstSpinBoxPressesOk)
{
    EXPECT_TRUE(rightClickWith([&](ValueInputDialog &dialog) {
        auto *first = dialog.findChildren<QSpinBox *>().value(0);
        ASSERT_NE(first, nullptr);
        // At show the keyboard is in the first value, whose Return presses
        // the default, OK.
        const bool shown = GuiTest::spinUntil([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && focus->window() == &dialog;
        });
        QWidget *focus = QApplication::focusWidget();
        if (!shown || !focus) {
            ADD_FAILURE() << "the dialog took no keyboard";
            dialog.reject();
            return;
        }
        EXPECT_TRUE(focus == first || first->isAncestorOf(focus))
            << "the keyboard is on " << focus->metaObject()->className();
        first->setValue(3000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (dialog.isVisible())
            dialog.reject(); // Return did not accept: end the run so the check below fails
    }));
    EXPECT_EQ(delay.value(), 30);
}

// OK and Cancel, styled as the dialog styles them, each draw their focus
// and their disabled state apart, and OK is the default Return presses.
TEST_F(ValueInputDialogWindow, ItsButtonsDrawTheirFocusAndTheirDisabledState)
{
    EXPECT_TRUE(rightClickWith([&](ValueInputDialog &dialog) {
        auto *box = dialog.findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        QPushButton *ok = box->button(QDialogButtonBox::Ok);
        QPushButton *cancel = box->button(QDialogButtonBox::Cancel);
        ASSERT_TRUE(ok && cancel);
        EXPECT_TRUE(ok->isDefault()) << "OK is the dialog's default";
        const QStringList faults = GuiTest::buttonStateFaults({ok, cancel});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        dialog.reject();
    }));
}

TEST_F(ValueInputDialogWindow, ReopensWhereItWasClosed)
{
    QPoint closedAt;
    EXPECT_TRUE(rightClickWith([&](ValueInputDialog &dialog) {
        dialog.move(dialog.pos() + QPoint(37, 21));
        closedAt = dialog.pos();
        dialog.close();
    }));
    EXPECT_TRUE(rightClickWith([&](ValueInputDialog &dialog) {
        EXPECT_EQ(dialog.pos(), closedAt);
        dialog.reject();
    }));
}

// The rows of the dialog with the fewest (an LFO's two times) and with the
// most (a pitch envelope's ten), their labels and OK and Cancel whole.
TEST_F(ValueInputDialogWindow, EveryTextShowsWholeInEitherFont)
{
    if (!GuiTest::underEachHelvetica())
        return;
    qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
    LineGraph envelope;
    envelope.resize(200, 100);
    auto *pitch = new PitchEgGraph(envelope);
    std::vector<std::unique_ptr<RangeFacade>> facades;
    for (int slot = 1; slot <= 10; ++slot) {
        facades.push_back(slot % 2 ? std::make_unique<RangeFacade>("time", 0, 99, 40)
                                 : std::make_unique<RangeFacade>("level", -100, 100, -64));
        pitch->connectParameter(slot, *facades.back());
    }
    pitch->setVisibleGraph(true);
    pitch->initialize();
    for (const int points : {0, 15}) {
        SCOPED_TRACE(points == 0 ? "base style" : "15 pt");
        std::unique_ptr<GuiTest::EveryFontAt> larger;
        if (points != 0)
            larger = std::make_unique<GuiTest::EveryFontAt>(points);
        for (LineGraph *shown : {&graph, &envelope}) {
            EXPECT_TRUE(rightClickWith(*shown, [&](ValueInputDialog &dialog) {
                SCOPED_TRACE(dialog.windowTitle().toStdString());
                GuiTest::spin(30);
                const QStringList cut = GuiTest::textsCut(dialog);
                EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
                if (points != 0) {
                    const QStringList smaller = GuiTest::textsNotAt(dialog, points);
                    EXPECT_TRUE(smaller.isEmpty()) << smaller.join(QLatin1Char('\n')).toStdString();
                }
                dialog.reject();
            }));
        }
    }
    qApp->setStyleSheet(QString());
}

} // namespace
