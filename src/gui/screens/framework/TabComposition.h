#pragma once
// Ties a group of tab buttons to the pages of a stacked widget.

#include <QButtonGroup>
#include <QObject>

#include <map>

class Page;
class QAbstractButton;
class QStackedWidget;

class TabComposition : public QObject {
    Q_OBJECT
public:
    TabComposition();

    void initialize(QStackedWidget &stack) { m_stack = &stack; }
    // A button added before keeps its first page.
    void addTab(QAbstractButton &button, Page &page);
    void selectTab(QAbstractButton &button);
    void setInitialTab(QAbstractButton &button) { m_initialTab = &button; }
    void selectInitialTab();

signals:
    void clicked(QAbstractButton &button);

private slots:
    void on_button_clicked(QAbstractButton *button);

private:
    std::map<QAbstractButton *, Page *> m_pages;
    QButtonGroup m_group;
    QAbstractButton *m_initialTab = nullptr;
    QStackedWidget *m_stack = nullptr;
};
