#pragma once
// Stand-in for the voice editor's preset-voice choice dialog (see README.md
// here): it lists no preset voice and answers as cancelled.

#include <QDialog>
#include <QString>

#include <string>

class VoiceSelection : public QDialog {
    Q_OBJECT
public:
    // The chosen preset voice: its name and its path relative to the model's
    // preset folder.
    struct Choice {
        QString voiceName;
        QString relativePath;
    };

    explicit VoiceSelection(QWidget *parent = nullptr) : QDialog(parent) {}

    virtual void createPresetNormalVoiceList(const std::string &) {}
    virtual void createPresetDrumVoiceList(const std::string &) {}
    virtual void setVisibleRightSide(bool) {}
    // 0: cancelled.
    virtual int execChoice() { return 0; }
    // Null when nothing is chosen.
    virtual const Choice *selectVoiceItem() const { return nullptr; }
    virtual void regenerateButton() {}
};
