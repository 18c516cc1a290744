#pragma once
// Stand-in for the pack manager screen (see README.md here).

#include "Form/Library/Screen.h"

#include <QList>

class QListWidget;
class QPushButton;
class QSplitter;

class PackManager : public Screen {
    Q_OBJECT
public:
    explicit PackManager(QWidget *parent = nullptr);

    // Applied only with at least two sizes whose first two are not 0.
    void restoreSizeOfSplitter(QList<int> sizes);
    // Into "SplitterUpper" and "SplitterLower" of the "MainWindow" section.
    void saveSizeOfSplitter();

    // Refills the pack list from the library.
    void updatePackList();

    QListWidget *packList() const { return m_packs; }
    QPushButton *settingButton() const { return m_setting; }
    QSplitter *splitter() const { return m_splitter; }

public slots:
    void closeProgramChange();
    void closeBankSelectLSB();
    void openDeviceSetting();
    void closeDeviceSetting();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QSplitter *m_splitter;
    QListWidget *m_packs;
    QListWidget *m_contents;
    QPushButton *m_setting;
};
