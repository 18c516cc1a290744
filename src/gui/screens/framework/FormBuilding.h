#pragma once
// Small helpers for the editor's hand-written forms: named widgets and
// layouts, and style sheets loaded from the resources.

#include "StyleSheetFileLoader.h"

#include <QMargins>
#include <QString>
#include <QWidget>

namespace FormBuilding {

// A widget of the given class, named as the form names it.
template <class Widget>
Widget *namedWidget(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A named layout with the given spacing and margins.
template <class Layout>
Layout *spacedLayout(QWidget *owner, const char *name, int spacing, const QMargins &margins = QMargins())
{
    auto *layout = new Layout(owner);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

// A layout without spacing, and without margins unless given.
template <class Layout>
Layout *flatLayout(QWidget *owner, const char *name, const QMargins &margins = QMargins())
{
    return spacedLayout<Layout>(owner, name, 0, margins);
}

inline void style(QWidget *widget, const char *path)
{
    widget->setStyleSheet(QString(loadStyleSheetFile(QString::fromLatin1(path))));
}

} // namespace FormBuilding
