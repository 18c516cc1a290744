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
    QString folder;
    QString filter;
};
using FileAnswer = std::function<QStringList(const FileQuestion &question)>;

void setMessageAnswer(MessageAnswer answer);
void setFileAnswer(FileAnswer answer);

// Runs the box modally, or asks the answerer when one is set.
int exec(QMessageBox &box);
// The paths chosen in a file dialog, or asked of the answerer.
QStringList askFiles(QWidget *parent, const FileQuestion &question);

} // namespace UserAnswers
