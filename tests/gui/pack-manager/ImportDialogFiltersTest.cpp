// The Import Pack and Import Content dialogs offer their kinds' filters as
// they stand and, after them, "All files (*)": an import judges a file by
// its bytes, so a bank named ".dat" can be picked from the list without
// typing its name.

#include "PackManagerSupport.h"

#include "gui/screens/framework/Agent.h"
#include "gui/screens/framework/ProcessType.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Whether a file of that name shows under one of the dialog's filters.
bool shownUnder(const QStringList &filters, const QString &name)
{
    for (const QString &filter : filters) {
        const int open = filter.lastIndexOf(QLatin1Char('('));
        const int close = filter.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            continue;
        for (const QString &pattern : filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption)
                    .match(name)
                    .hasMatch())
                return true;
    }
    return false;
}

class ImportDialogFilters : public GuiTest::PackManagerFixture {};

TEST_F(ImportDialogFilters, BothImportsOfferAllFilesAfterTheirOwnFilters)
{
    newPack("Mine");
    PackManager &s = build();
    s.on_packList_currentRowChanged(0);
    struct Case {
        const char *caption;
        std::function<void()> open;
        QString own;
    } cases[] = {
        {"Import Pack", [&] { s.onImportPackTriggered(); }, Agent::getImportPackExtensionFilter()},
        {"Import Content", [&] { s.onImportContentsTriggered(); }, Agent::getImportContentsExtensionFilter()},
    };
    for (const Case &c : cases) {
        fileQuestions.clear();
        answerFiles({});
        c.open();
        ASSERT_EQ(fileQuestions.size(), 1u) << c.caption;
        EXPECT_EQ(fileQuestions[0].caption, c.caption);
        const QStringList offered = fileQuestions[0].filter.split(QStringLiteral(";;"));
        const QStringList own = c.own.split(QStringLiteral(";;"));
        ASSERT_EQ(offered.size(), own.size() + 1) << c.caption << ": " << fileQuestions[0].filter.toStdString();
        EXPECT_EQ(offered.mid(0, own.size()), own) << c.caption << ": the kinds' filters first, as they stand";
        EXPECT_EQ(offered.last(), QStringLiteral("All files (*)")) << c.caption;
        EXPECT_FALSE(shownUnder(own, QStringLiteral("Bank.dat"))) << c.caption;
        EXPECT_TRUE(shownUnder(offered, QStringLiteral("Bank.dat"))) << c.caption;
        EXPECT_TRUE(s.getProcessType() == ProcessType::Nothing) << c.caption << ": a cancelled dialog ends the operation";
    }
}

} // namespace
