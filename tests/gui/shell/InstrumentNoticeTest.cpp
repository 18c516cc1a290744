// The window's notice of the connected-instrument engine.

#include "gui/screens/shell/InstrumentNotice.h"
#include "gui/screens/framework/MessageDialog.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(InstrumentNotice, OneNonModalBoxRaisedAgainWhileShown)
{
    InstrumentNotice notice;
    notice.show(SoftSynth::IInstrumentNotice::Kind::EditModeRefused, "first text");
    MessageDialog *box = notice.box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->windowFlags() & Qt::Tool);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Edit Voice"));
    EXPECT_EQ(box->text(), QStringLiteral("first text"));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Ok);

    notice.show(SoftSynth::IInstrumentNotice::Kind::NoAnswer, "second text");
    EXPECT_EQ(notice.box(), box) << "one box";
    EXPECT_EQ(box->text(), QStringLiteral("first text")) << "a shown box is only raised";

    box->hide();
    notice.show(SoftSynth::IInstrumentNotice::Kind::NoAnswer, "second text");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("second text"));
}

} // namespace
