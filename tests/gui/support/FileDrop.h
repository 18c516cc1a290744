#pragma once
// Files dragged from the desktop over a list of a screen and dropped there,
// the events sent to the screen as the platform delivers them: the toolkit
// hands the drop to the widget that took the drag's enter.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

namespace GuiTest {

// Drags the files over the centre of `list` (a widget of `screen`) and
// drops them there when the screen takes the drag; whether it took it.
inline bool dropFiles(QWidget &screen, QWidget *list, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    const QPoint at = list->mapTo(&screen, list->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&screen, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&screen, &drop);
    return true;
}

} // namespace GuiTest
