#pragma once
// The popup in which the user rearranges the program numbers of the current
// pack's user voices, one bank at a time (normal voices, bank select MSB 63;
// drum voices, MSB 62): 128 rows, one per program number; dragging a voice
// onto another row swaps the two rows. The popup only edits what it shows:
// the pack manager fills it, restyles swapped rows and saves the result when
// the popup announces its closing.

#include "MappingPopup.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class ProgramChangeListItem;
class QComboBox;

class ProgramChangeMapping : public MappingPopup {
    Q_OBJECT
public:
    enum MSBType { Normal = 0, Drum = 1 };

    struct ProgramChangeType {
        int programNumber;
        int contentRow;
        QString name;

        bool operator==(const ProgramChangeType &other) const
        {
            return programNumber == other.programNumber && contentRow == other.contentRow && name == other.name;
        }
    };
    using List = QList<ProgramChangeType>;

    explicit ProgramChangeMapping(QWidget *parent = nullptr);

    void createItems();
    void setBankSelectLSB(const QString &text);
    void setBankSelectLSB(const QStringList &texts);
    void clearListBankSelectLSB();
    int getCountBankSelectMSB() const;
    int currentIndexBankSelectMSB() const;
    QString currentTextBankSelectMSB() const;
    void hidePopupBankSelectMSB();
    int getCountBankSelectLSB() const;
    int currentIndexBankSelectLSB() const;
    QString currentTextBankSelectLSB() const;
    void hidePopupBankSelectLSB();
    QComboBox *bankSelectMSBComboBox() const { return m_msbBox; }
    QComboBox *bankSelectLSBComboBox() const { return m_lsbBox; }

    void setProgramChangeList(MSBType type, const List &list);
    List getProgramChangeList(MSBType type) const;
    void clearProgramChangeList(MSBType type);
    void selectMSBType(MSBType type);
    void selectProgramChangeList(MSBType type, int row);
    MSBType currentType() const { return m_currentType; }

    // The entries of the occupied rows, in row order.
    List getProgramChangeList() const;
    // Shows a list in the rows; entries outside the rows' range are left out.
    void setProgramChangeList(const List &list);
    void clearProgramChangeList();
    static void copyStyleSheet(QStringList &styles, const FlowList &list);
    static void copyStyleSheet(FlowList &list, const QStringList &styles);
    static void clearStyleSheet(QStringList &styles) { styles.clear(); }
    void reflectScreenData(int type);
    void connectProgramChangeListItem(const ProgramChangeListItem *row);
    ProgramChangeListItem *programChangeListItem(int index) const;

    ProgramChangeListItem *getPasteBeforeProgramChangeListItem() const;
    void setPasteBeforeProgramChangeListItem(ProgramChangeListItem *row);
    void clearPasteBeforeProgramChangeListItem() { clearPasteBeforeRow(); }

signals:
    void changeMapping(ProgramChangeMapping::MSBType currentType, int fromRow, int toRow);
    void closingPopup();

public slots:
    void initialize();
    void onClosingPopup();
    void on_bankSelectMSBComboBox_currentIndexChanged(int index);
    void onMousePressed(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void onMouseStartDrag(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);
    void onMouseDoubleClick(QMouseEvent *event, const ProgramChangeListItem *programChangeListItem);

protected:
    const QString &mimeType() const override;
    bool acceptsEnterOver(const MappingListItem &) const override { return true; }
    void restoreStyle(MappingListItem &row) const override;
    void dropRow(QDropEvent &event, MappingListItem &dragged, MappingListItem &drop) override;

private:
    List &stored(int type) { return type == Normal ? m_normalList : m_drumList; }
    QStringList &styles(int type) { return type == Normal ? m_normalStyles : m_drumStyles; }

    QComboBox *m_msbBox = nullptr;
    QComboBox *m_lsbBox = nullptr;
    List m_normalList;
    List m_drumList;
    QStringList m_normalStyles;
    QStringList m_drumStyles;
    MSBType m_currentType = Normal;
};

Q_DECLARE_METATYPE(ProgramChangeMapping::MSBType)
