#pragma once
// Keys the whole window shares. Enter and Return press the focused button of
// a screen as Space does (a dialog's buttons take Enter through the dialog's
// default button already). And the keyboard is never left nowhere: when a
// step of the program disables or hides the focused widget and nothing takes
// the focus, it goes back to that widget once it can take it again, else to
// the first stop of its screen (ReadingOrder.h).

class QApplication;

namespace KeyActivation {

// Installs the key handling on the application, once however often called.
void install(QApplication &application);

} // namespace KeyActivation
