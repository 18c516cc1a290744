#pragma once
// Clicks as the user makes them: at the middle of a widget where its window
// shows it, so a widget covered by another, or not shown, fails the test.

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace GuiTest {

inline void clickAt(QWidget &window, QWidget &target)
{
    ASSERT_TRUE(target.isVisible()) << target.objectName().toStdString() << " is not shown";
    const QPoint place = target.mapTo(&window, target.rect().center());
    QWidget *hit = window.childAt(place);
    ASSERT_TRUE(hit == &target || target.isAncestorOf(hit))
        << target.objectName().toStdString() << " is covered by "
        << (hit ? hit->metaObject()->className() + std::string(" ") + hit->objectName().toStdString()
                : std::string("nothing"));
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&window, place));
}

} // namespace GuiTest
