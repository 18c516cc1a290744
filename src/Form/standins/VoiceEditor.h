#pragma once
// Stand-in for the voice editor (see README.md here).

#include "Form/Library/Screen.h"

class VoiceEditor : public Screen {
    Q_OBJECT
public:
    explicit VoiceEditor(QWidget *parent = nullptr) : Screen(parent)
    {
        setAnimationType(SlideFromRight);
        setInitizlized(true);
    }

    // Nothing is ever left unsaved here.
    bool endConfirmation() { return true; }
};
