#pragma once
// The contents list of the pack manager: the rows of the current pack, as
// edited on the My Packs page or, on an install-target page, as marked for
// installation on that instrument; and the selector that rebuilds them and
// remembers item keys around operations.

#include "gui/screens/lists/ListItem.h"
#include "gui/screens/lists/ListItemSelector.h"
#include "gui/screens/lists/RowToolTip.h"
#include "PackList.h"


#include <cstdint>

class Ui_PackManager;

namespace Application {
class DataModelPack;
}

class ContentsListItem : public ListItem {
    Q_OBJECT
public:
    enum ContentsType : std::int8_t {
        NormalVoice = 0,
        DrumVoice = 1,
        PresetNormalVoice = 2,
        PresetDrumVoice = 3,
        Unassigned = 4,
        Style = 5,
        AudioStyle = 6,
        Song = 7,
        AudioSong = 8,
        MultiPad = 9,
        EnsembleVoice = 10,
        Registration = 11,
        Tunequest = 12,
        Playlist = 13,
        Text = 14,
        UserWave = 15,
        HarmoloopBank = 16,
        HarmoloopData = 17,
        Unknown = 18,
        None = 127,
    };

    ContentsListItem(QListWidgetItem &item, int index, ProcessCheck check);

    ContentsType contentsType() const { return m_type; }
    void setContentsType(const ContentsType &type) { m_type = type; }

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    ContentsType m_type = None;
    ProcessCheck m_check;
};

class ContentsListSelector : public ListItemSelector {
    Q_OBJECT
public:
    ContentsListSelector(const Ui_PackManager &form, QObject *parent, ProcessCheck check);

    void updateContentsListMyPacksPage(SelectionSpecification specification);
    void updateContentsListInstallTargetPage(SelectionSpecification specification);
    ContentsListItem *getContentsListItem(int row) const;
    // The keys of the items the rows show, in row order, as the last rebuild
    // read them, and the keys of the open pack's items now.
    QStringList shownKeys() const;
    static QStringList packKeys();
    // The content kind of a pack item as a row type; None above the kinds
    // a row can show.
    static ContentsListItem::ContentsType getContentsTypeFrom(int contentKind);
    QString getContentsNameOnCreate(ContentsListItem::ContentsType type) const;
    QString getContentsNameOnPresetEdit(const QString &base) const;
    QString toolTip(int row) const;
    void setToolTip(int row, const QString &text);
    // The tip of the row under the mouse.
    RowToolTip &rowTip() const { return *m_rowTip; }

    void setCurrentIndex(int index) override;
    void updateList(SelectionSpecification specification) override;
    void getListItemInformationBeforeImport() override;
    void getListItemInformationBeforeProgramChange() override;
    void getCurrentListItemNameBeforeEdit() override;
    void getListItemInformationBeforeDelete() override;
    void restoreListItemSelection() override;
    void allSetListItemSelection() override;
    void clearListItemSelection() override;

private:
    void onPackItemChanged(std::size_t index);
    QStringList rowNames() const;
    QString keyOf(int row) const;

    const Ui_PackManager &m_form;
    RowToolTip *m_rowTip = new RowToolTip(this);
    ProcessCheck m_check;
    QMetaObject::Connection m_itemChanged;
};
