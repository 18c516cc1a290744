#pragma once
// The question the pack manager asks before it exports a pack project file,
// whether of the current pack or of the selected content.

#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/framework/UserAnswers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class QWidget;

// Asks where to save a pack project file under `caption`, starting in the
// folder of the last export. The chosen path, its folder remembered for the
// next export, or an empty string when the question was dismissed.
inline QString askPackProjectFileToExport(QWidget *parent, const QString &caption)
{
    UserAnswers::FileQuestion question;
    question.save = true;
    question.caption = caption;
    question.folder = PreferencesRegistry::getExportPackPath();
    question.filter = QCoreApplication::translate("PackManager", "Pack Project File (*.ppf)");
    const QStringList chosen = UserAnswers::askFiles(parent, question);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return QString();
    PreferencesRegistry::setExportPackPath(QFileInfo(chosen.first()).dir().path());
    return chosen.first();
}
