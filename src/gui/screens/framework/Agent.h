#pragma once
// The one place where the screens ask small questions of the application
// state (current install target, current pack, selections) and of the GUI's
// fixed vocabulary (limits, default names, name and extension patterns, file
// filters, drag-and-drop types), each with a built-in default that the
// "Custom" settings may override. Static operations only.

#include "application/pack/DataModelPack.h"
#include "foundation/core/ContentId.h"
#include "model-specs/ModelSpec.h"

#include <QRegExp>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

class Agent {
public:
    Agent() = delete;

    enum ContentsType {
        NormalVoice = 0,
        PresetNormalVoice = 1,
        DrumVoice = 2,
        PresetDrumVoice = 3,
        AudioStyle = 6,
        Other = 17,
    };
    enum ContentsSelectedStatus : std::int32_t { NotSelected = 0, PartlySelected = 1, AllSelected = 2 };
    enum ExitReason { SwitchProfile = 100 };

    struct PackStat {
        ContentsSelectedStatus status;
        bool valid;
    };
    struct PCNInfo {
        bool valid;
        std::uint8_t msb;
        std::uint8_t program;
    };

    // A scoped trace: ">- in:" and "-< out:" with its name.
    class Scope {
    public:
        explicit Scope(const QString &name);
        virtual ~Scope();

    private:
        QString m_name;
    };

    // Conversions and platform values.
    static unsigned long calcMiB(unsigned long v) { return (v + 1023) >> 10; }
    static unsigned long calcDivK(unsigned long v) { return (v + 1023) >> 10; }
    static std::string fromQ(const QString &text) { return Instrument::ModelSpec::fromQ(text); }
    static QString toQ(const std::string &text) { return Instrument::ModelSpec::toQ(text); }
    static const QString &modelName_CORVIK5();
    static const QString &modelName_Arvena();
    static QString noteString(int note);
    static int doubleClickInterval();
    static int startDragDistance();
    static const QString &packInstallDataName();
    static const QString &mimeTypeUrls();
    static const QString &mimeTypeInnerContents();
    static const QString &mimeTypeInnerProgramChange();
    static const QString &mimeTypeInnerBankSelectLSB();
    static int toForceUSB_MIDIConnectionState() { return 0; }
    static void exit(ExitReason reason);

    // Limits.
    static unsigned int getInstallablePackCount();
    static unsigned int getInstallableContentsCount();
    static unsigned int getInstallableNormalVoiceContentsCount();
    static unsigned int getInstallableDrumVoiceContentsCount();
    static unsigned int getPackNameMaximumLength();
    static unsigned int getContentsNameMaximumLength();
    static unsigned int getMidiOutputSignalTimeout();
    static unsigned int getMidiInputSignalTimeout();

    // Default names: the smallest free number, or empty when all are used.
    static QString createPackName(const QStringList &names);
    static QString createNormalVoiceName(const QStringList &names);
    static QString createDrumVoiceName(const QStringList &names);
    static QString createCustomVoiceName(const QStringList &names, const QString &base);

    // Patterns.
    static QRegExp getPackNameRegularExpression();
    static QRegExp getContentsNameRegularExpression();
    static QRegExp getContentsFileExtensionsRegularExpressionUniversalVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionLibVocaforgeNormalVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionLibVocaforgeDrumVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionExpVocaforgeNormalVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionExpVocaforgeDrumVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionExpVoiceOtherVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionOtherVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionStyle();
    static QRegExp getContentsFileExtensionsRegularExpressionAudioStyle();
    static QRegExp getContentsFileExtensionsRegularExpressionSong();
    static QRegExp getContentsFileExtensionsRegularExpressionAudioSong();
    static QRegExp getContentsFileExtensionsRegularExpressionMultiPad();
    static QRegExp getContentsFileExtensionsRegularExpressionEnsembleVoice();
    static QRegExp getContentsFileExtensionsRegularExpressionRegistration();
    static QRegExp getContentsFileExtensionsRegularExpressionTunequest();
    static QRegExp getContentsFileExtensionsRegularExpressionPlaylist();
    static QRegExp getContentsFileExtensionsRegularExpressionText();
    static QRegExp getContentsFileExtensionsRegularExpressionHarmoloop();
    static QRegExp getContentsFileExtensionsRegularExpressionSystem();
    static QRegExp getContentsFileExtensionsRegularExpressionPack();
    static QRegExp getContentsFileExtensionsRegularExpressionInstallationPack();
    static QRegExp getContentsFileExtensionsRegularExpression();
    static QRegExp getUserWavesFileExtensionsRegularExpression();

    // File-dialog filters.
    static QString getInstrumentInfoExtensionFilter();
    static QString getImportPackExtensionFilter();
    static QString getImportWaveExtensionFilter();
    static QString getImportImageExtensionFilter();
    static QString getImportContentsExtensionFilter();
    static bool matchesAppendableFileExtension(const QString &fileName);

    // Preset voices and icons.
    static QString getDefaultPresetUVFPathFor(const std::string &modelName);
    static QString getIconImagePathFrom(const QString &modelName, const QString &contentFileName);

    // The current install target.
    static bool isMyPacksNow();
    static std::string currentInstallTargetName();
    static QString getCurrentInstrumentID();
    static bool availableCurrentInstallTarget(Instrument::ModelSpec::Function f);
    static bool isCustomVoiceFunctionValidity(const QString &modelName);
    static bool installTargetIncludUserWaves(const QString &target);
    static bool isOptimumInstallationEnabled(bool flag);
    static bool isWaveDataInstallableOnSizeInCurrentTarget();
    static bool isAudioStyleWaveDataInstallableOnSizeInCurrentTarget();
    // The rule of the query above: capacity (MiB) >= ceil(size (KiB) / 1024).
    static bool audioStyleWaveFits(quint32 sizeKiB, quint32 capacityMiB)
    {
        return capacityMiB >= ((static_cast<quint64>(sizeKiB) + 1023) >> 10);
    }
    static unsigned long getCurrentUsedWaveMemoryMiBInCurrentTarget();
    static unsigned long getUnusableWaveMemoryMiBInCurrentTarget();
    static unsigned long getDownloadWaveSizeKiBInCurrentTarget();
    static unsigned long getUsedOnBoardWaveMemoryMiBInCurrentTarget();
    static unsigned long getCurrentUsedAudioStyleWaveMemoryMiBInCurrentTarget();
    static unsigned long getCurrentUsedVoiceParameterSizeKiBInCurrentTarget();
    static unsigned long getCurrentUsedContentSizeKiBInCurrentTarget();
    static unsigned long getCurrentUsedPackInstallFileSizeMiBInCurrentTarget();

    // The library and the current pack.
    static unsigned long getInstalledPackCount();
    static QString getPackName(int row);
    static QString getCurrentSelectedPackName();
    static bool isCurrentSelectedPackEditable();
    static void touchCurrentPackSelection();
    static ContentsSelectedStatus getContentsSelectedStatusInPack(int row);
    static ContentsSelectedStatus getContentsSelectedStatusInCurrentPack();
    static PackStat getPackStatWithInstrument(const QString &instrumentId, const QString &modelName, int row,
                                              bool flag);
    static PackStat getPackStatCurrentInstrument(int row, bool flag);
    static PackStat getCurrentPackStatWithInstrument(const QString &instrumentId, const QString &modelName,
                                                     bool flag);
    static unsigned long debugReportContentSelection();

    // Contents of the open pack.
    static bool isContentSelectedInCurrentPack(int row);
    static bool isContentSelectableInCurrentPack(int row);
    static bool touchContentSelectionInCurrentPack(int row);
    static PCNInfo getPCNFromContentInCurrentPack(int row);
    static bool setPCNToContentInCurrentPack(int row, unsigned char program);
    static Application::ContentId::Type contentInPackFrom(int row);
    static bool isAudioStyleContentInPackFrom(int row);
    static bool isCustomNormalVoiceContentInPackFrom(int row);
    static bool isCustomDrumVoiceContentInPackFrom(int row);
    static bool isAudioStyleContentInPackFrom(const Application::DataModelPack::Item &item);
    static bool isCustomNormalVoiceContentInPackFrom(const Application::DataModelPack::Item &item);
    static bool isCustomDrumVoiceContentInPackFrom(const Application::DataModelPack::Item &item);
    static QString getCurrentSelectedContentsName();

    // Remembered editing state: one copy for the process, kept by the pack
    // manager (the row chosen in its contents list, the kind of item edited,
    // the kit size a new kit takes).
    static int getCurrentContentsIndex();
    static void setCurrentContentsIndex(int index);
    static ContentsType getContentsType();
    static void setContentsType(const ContentsType &type);
    static bool isContentsType(const ContentsType &type) { return getContentsType() == type; }
    static bool isContentsTypeNormalVoice() { return isContentsType(NormalVoice); }
    static bool isContentsTypePresetNormalVoice() { return isContentsType(PresetNormalVoice); }
    static bool isContentsTypeDrumVoice() { return isContentsType(DrumVoice); }
    static bool isContentsTypePresetDrumVoice() { return isContentsType(PresetDrumVoice); }
    static bool isContentsTypeAudioStyle() { return isContentsType(AudioStyle); }
    static Instrument::ModelSpec::DrumKitElementCount getDrumKitElementCountForEdit();
    static void setDrumKitElementCountForEdit(Instrument::ModelSpec::DrumKitElementCount count);
    static void temporaryMethod_modifiedContents();
    static void temporaryMethod_clearModifiedContents();
    static bool temporaryMethod_isModifiedContents();
    static bool isModifiedContents() { return temporaryMethod_isModifiedContents(); }
    // Back to how a run starts: no row chosen, no kind, 79-key kits, the
    // contents counted as modified. The pack manager calls it as it goes, so
    // that a screen built after it does not start on its rows.
    static void resetEditingState();
};
