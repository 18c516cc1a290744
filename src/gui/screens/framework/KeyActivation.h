#pragma once
// Keys the whole window shares. Enter and Return press the focused button of
// a screen as Space does; in a dialog they press the focused button too when
// it is a plain one (neither default nor auto-default: the dialog would
// otherwise press its default button, OK, with the focus on Cancel), and
// are left to the dialog, which presses its default button, elsewhere. And
// the keyboard is never left nowhere: when a
// step of the program disables or hides the focused widget and nothing takes
// the focus, it goes back to that widget once it can take it again, else to
// the first stop of its screen (ReadingOrder.h). A dialog that closes
// hands the keyboard back to the window below it when no window took it.

class QApplication;

namespace KeyActivation {

// Installs the key handling on the application, once however often called.
void install(QApplication &application);

} // namespace KeyActivation
