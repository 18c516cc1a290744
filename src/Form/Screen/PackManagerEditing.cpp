// The pack manager's renaming, property editing, program change and bank
// select editing. The dialogs these slots open arrive with their own work;
// until then the slots clear the import option and do nothing more.

#include "Form/Screen/PackManager.h"

void PackManager::onPackNameTextClicked(int, const PackListItem *) {}

void PackManager::onPackIconImageClicked(int, const PackListItem *) {}

void PackManager::onRenamePackTriggered()
{
    setTheOption(false);
}

void PackManager::onChangeImagePackTriggered()
{
    setTheOption(false);
}

void PackManager::onListItemNameTextClicked(int, const ListItem *) {}

void PackManager::onRenameContentsTriggered()
{
    setTheOption(false);
}

void PackManager::onPropertyContentsTriggered()
{
    setTheOption(false);
}

void PackManager::openingEditPack(ProcessType) {}

void PackManager::openingEditPackImage()
{
    openingEditPack(ProcessType::ChangePackImage);
}

void PackManager::openingEditPackName()
{
    openingEditPack(ProcessType::RenamePack);
}

void PackManager::openingEditContentsName() {}

bool PackManager::editPackData(unsigned long, const QString &, const QString &)
{
    return false;
}

bool PackManager::editContentsData(unsigned long, const QString &, const QString &)
{
    return false;
}

void PackManager::openEditPropertyErrorDialog(const QString &) {}

void PackManager::onEditProgramChangeTriggered()
{
    setTheOption(false);
}

void PackManager::onChangeBankSelectLSBTriggered()
{
    setTheOption(false);
}

void PackManager::openProgramChange() {}

void PackManager::openBankSelectLSB() {}
