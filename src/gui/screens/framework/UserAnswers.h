#pragma once
// The one seam through which the window asks the user: message boxes and
// file dialogs. Unset, they run modally as usual; a test (or a scripted run)
// sets an answerer that replies in their place, without any window showing.

#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

namespace UserAnswers {

// Replies to a message box about to run: the value `exec()` would return.
using MessageAnswer = std::function<int(QMessageBox &box)>;
// Replies to a file dialog: the chosen paths (none when cancelled).
struct FileQuestion {
    bool save = false;
    bool multiple = false;
    QString caption;
    // The folder the dialog opens on: the nearest one of it and its parents
    // that exists (else the home folder), so that the dialog never takes a
    // folder that is gone for a name.
    QString folder;
    QString filter;
    // A name the save dialog proposes in its name field; none leaves the
    // field empty.
    QString name;
};
using FileAnswer = std::function<QStringList(const FileQuestion &question)>;

void setMessageAnswer(MessageAnswer answer);
void setFileAnswer(FileAnswer answer);

// Runs the box modally, or asks the answerer when one is set.
int exec(QMessageBox &box);
// The paths chosen in a file dialog, or asked of the answerer.
QStringList askFiles(QWidget *parent, const FileQuestion &question);
// The folder a file dialog opens on for `folder` (see FileQuestion).
QString existingFolder(const QString &folder);

} // namespace UserAnswers
