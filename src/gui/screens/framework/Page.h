#pragma once
// A page of the voice editor's tabs; TabComposition calls doOpenPreprocess
// before the page becomes current.

#include <QWidget>

class Page : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void doOpenPreprocess() {}
};
