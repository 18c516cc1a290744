#pragma once
// The one application-wide value naming the guarded operation that runs now.
// The numbers are fixed: screens compare them with each other's values.

#include <cstdint>

enum class ProcessType : std::uint8_t {
    ClickMyPacks = 0,
    ClickInstallTarget = 1,
    ImportInstrumentInfo = 2,
    SearchInstruments = 3,
    DeleteInstallTarget = 4,
    ChangePackRow = 5,
    CreatePack = 6,
    ImportPack = 7,
    ExportPack = 8,
    ChangePackImage = 9,
    BankSelectPopup = 10,
    RenamePack = 11,
    DeletePack = 12,
    CreateNormalVoice = 14,
    CreateDrumVoice = 15,
    CreateCustomNormalVoice = 16,
    CreateCustomDrumVoice = 17,
    ImportContents = 20,
    DeviceSettingPopup = 21,
    SwitchToVoiceEditor = 22,
    VoiceEditorIdle = 23,
    ProgramChangePopup = 36,
    RenameContent = 37,
    ChooseIconFile = 38,
    CutContents = 39,
    CopyContents = 40,
    PasteContents = 41,
    DeleteContents = 42,
    ExportContentsAsPack = 43,
    SaveInstallData = 44,
    SendInstallData = 45,
    SwitchCheckMarks = 46,
    WaveSelection = 47,
    AddWaves = 48,
    RenameWave = 49,
    UnloadWaves = 50,
    InformationBox = 51,
    Nothing = 53,
};

// Any value of the enumeration from its number (the screens between 24 and
// 35 use numbers that need no name here).
constexpr ProcessType toProcessType(int value) { return static_cast<ProcessType>(static_cast<std::uint8_t>(value)); }
