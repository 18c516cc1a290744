#pragma once
// Sends what is selected for the open install target to its instrument over
// the local network, for the pack manager's "Send to Instrument" and the
// console's "target-send-pack" alike: the renewal of the instruments'
// addresses, the export into a temporary file, the installation through the
// network facade and the clean-up after it. Each caller asks its own
// questions and shows progress and the result in its own way.

#include "InstallTarget.h"

#include <QFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDataStream;

namespace Application {

class INetworkFacade;

class PackSending : public QObject {
    Q_OBJECT
public:
    using ExportPack = InstallTarget::Command::ExportPack;

    // How far a sending came before the transfer.
    enum class Outcome {
        Started,      // the transfer runs; finish() follows the facade's status
        NoAddress,    // the instrument has no network address (now forgotten)
        Declined,     // the caller's question was answered no
        NoSpace,      // no room for the temporary file
        ExportFailed, // the export reported its own failure
        Cancelled,    // cancelled during the export
        TooLarge,     // more than one transfer can announce
        NotOpened,    // the exported file cannot be read
    };

    struct Steps {
        // After the renewal, with the instrument reachable: false ends the
        // sending (the screen's warning that the instrument is formatted).
        std::function<bool()> proceed = [] { return true; };
        // Runs the export into the temporary file; true when it was written.
        std::function<bool(ICommandFacade<ExportPack> &, const ExportPack::ArgumentType &)> exportPack;
        // Asked after the export: whether the user cancelled meanwhile.
        std::function<bool()> cancelled = [] { return false; };
        // Told when the file is written and the transfer is about to start.
        std::function<void()> exported = [] {};
    };

    explicit PackSending(INetworkFacade &network, QObject *parent = nullptr);
    // Stops a running transfer first.
    ~PackSending() override;

    // The temporary file's name, before the suffix that makes it unique.
    static const QString &dataName();
    // Whether `available` bytes hold the installation file of `sizeMiB` MiB
    // and one MiB more; a negative figure (unknown) never does.
    static bool enoughFreeSpace(qint64 available, quint64 sizeMiB);
    static bool fitsOneTransfer(qint64 bytes) { return bytes >= 0 && bytes <= 0xFFFFFFFFLL; }

    // The steps up to the start of the transfer, for the instrument that
    // keys the open target, with the temporary file in `folder`.
    Outcome send(InstallTarget &target, const QString &folder, const Steps &steps);
    // The clean-up after the facade's final status: the file goes, a failure
    // forgets the instrument's address, a success records the waves now
    // installed. False when no transfer was running (nothing done).
    bool finish(quint32 status);
    // Stops the transfer and returns once the link has let go of the data;
    // the file goes and nothing of the transfer is announced afterwards.
    void cancel();

    bool isTransferring() const { return m_transferring; }
    // The temporary file while it exists; empty otherwise.
    QString path() const { return m_file.fileName(); }
    const QString &instrument() const { return m_id; }
    // The export's result, once it has run.
    const ExportPack::ResultType &exportResult() const { return m_exportResult; }
    // Why the temporary file found no room (Outcome::NoSpace): the disk it
    // was to be written on, the temporary folder, and the system's reason.
    const QString &spaceRefusal() const { return m_spaceRefusal; }

    // The text of the instrument's final status; `errorCode` and
    // `errorText` are the last communication error the facade reported.
    static QString statusText(quint32 status, int errorCode, const QString &errorText);
    // The text of an outcome that ended the sending before the transfer;
    // empty for those whose step reports for itself.
    static QString outcomeText(Outcome outcome);

signals:
    // A stage of the sending, for the progress display.
    void stageChanged(const QString &text);
    // The transfer ended and finish() has cleaned up after it.
    void finished(quint32 status);

private:
    // The steps of a sending.
    // True when the renewal of the instruments left an address for this
    // one; false forgets the address it had.
    bool findInstrument();
    // A new temporary file of this run in `folder` (the temporary folder
    // when empty) on a disk with room for `sizeMiB`; empty, with the
    // refusal kept, when there is none.
    QString reserveFile(const QString &folder, quint64 sizeMiB);
    // The installation file exported into the reserved file; true, with its
    // size, when it is ready to send, else false, the file gone, with the
    // outcome that ends the sending in `failure`.
    bool exportFile(InstallTarget &target, bool optimum, const Steps &steps, qint64 *size, Outcome *failure);
    Outcome startTransfer(bool optimum, qint64 size);
    void removeFile();

    INetworkFacade &m_network;
    InstallTarget *m_target = nullptr;
    QString m_id;
    QFile m_file;
    std::unique_ptr<QDataStream> m_stream;
    bool m_transferring = false;
    ExportPack::ResultType m_exportResult;
    QString m_spaceRefusal;
    QMetaObject::Connection m_end;
};

} // namespace Application
