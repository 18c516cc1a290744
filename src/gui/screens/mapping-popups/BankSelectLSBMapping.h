#pragma once
// The popup in which the user gives the current pack another bank select
// LSB: 128 rows, one per LSB value, each pack of the library in the row of
// its LSB. Only the current pack's row is enabled; dropping it on an empty row
// gives the pack that LSB. The popup only edits what it shows: the pack
// manager fills it, restyles moved rows and saves the result when the popup
// announces its closing.

#include "MappingPopup.h"

#include <QList>
#include <QString>

class BankSelectLSBListItem;

class BankSelectLSBMapping : public MappingPopup {
    Q_OBJECT
public:
    struct BankSelectLSBType {
        int packRow;
        int lsb;
        QString name;

        bool operator==(const BankSelectLSBType &other) const
        {
            return packRow == other.packRow && lsb == other.lsb && name == other.name;
        }
    };
    using List = QList<BankSelectLSBType>;

    explicit BankSelectLSBMapping(QWidget *parent = nullptr);

    void createItems();
    int currentPackLSB() const { return m_currentPackLSB; }
    void setCurrentPackLSB(int lsb) { m_currentPackLSB = lsb; }
    void setBankSelectLSBList(const List &list);
    const List &getBankSelectLSBList() const { return m_list; }
    void clearBankSelectLSBList() { m_list.clear(); }
    void selectBankSelectLSBList(int row);
    // Shows a list in the rows; packs without a row (no LSB, or one above 127)
    // are left out.
    void setList(const List &list);
    // Per pack row of the stored list, the first occupied row holding it.
    List getList() const;
    void clearList();
    void reflectScreenData() { m_list = getList(); }
    void connectBankSelectLSBListItem(const BankSelectLSBListItem *row);
    BankSelectLSBListItem *bankSelectLSBListItem(int index) const;
    QLabel *informativeLabel() const { return m_informative; }

    BankSelectLSBListItem *getPasteBeforeBankSelectLSBListItem() const;
    void setPasteBeforeBankSelectLSBListItem(BankSelectLSBListItem *row);
    void clearPasteBeforeBankSelectLSBListItem() { clearPasteBeforeRow(); }

signals:
    void changeMapping(int fromRow, int toRow);
    void closingPopup();

public slots:
    void initialize();
    void onClosingPopup();
    void onMousePressed(QMouseEvent *event, const BankSelectLSBListItem *bankSelectListItem);
    void onMouseStartDrag(QMouseEvent *event, const BankSelectLSBListItem *bankSelectListItem);
    void onMouseDoubleClick(QMouseEvent *event, const BankSelectLSBListItem *bankSelectListItem);

protected:
    const QString &mimeType() const override;
    bool acceptsEnterOver(const MappingListItem &target) const override;
    void restoreStyle(MappingListItem &row) const override;
    void dropRow(QDropEvent &event, MappingListItem &dragged, MappingListItem &drop) override;

private:
    List m_list;
    int m_currentPackLSB = -1;
    QLabel *m_informative = nullptr;
};
