#pragma once
// Every message box of the window: a QMessageBox in the dialogs' font and
// colour, application-modal, its buttons in the shared push-button look.

#include <QMessageBox>

class MessageDialog : public QMessageBox {
    Q_OBJECT
public:
    explicit MessageDialog(QWidget *parent);
    MessageDialog(QMessageBox::Icon icon, const QString &title, const QString &text,
                  QMessageBox::StandardButtons buttons, QWidget *parent);

    // Pops one override cursor, shows the box modally and returns what
    // QMessageBox::exec returns (a standard button, or the index of an added
    // button).
    int openDialog();
    int openDialog(const QString &title, const QString &text);
    // At least `minimumWidth` pixels wide.
    int openDialog(const QString &title, const QString &text, int minimumWidth);
    int openDialog(const QString &title, const QString &text, const QString &informativeText);
    int openDialog(const QString &title, const QString &text, const QString &informativeText,
                   const QString &detailedText);

    static void setPushButtonSize(const QFontMetrics &metrics, QPushButton &button);

protected:
    // The details, once shown, are as high as their text, up to what the
    // screen leaves of its height beside the rest of the box; a longer text
    // scrolls.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFontStyle();
    void watchDetails();
    void fitDetails();
};
