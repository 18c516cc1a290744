#include "PackSending.h"

#include "foundation/io/WriteFailure.h"

#include "application/network/NetworkFacade.h"
#include "foundation/core/Leftovers.h"
#include "foundation/core/SystemHelpers.h"

#include <QDataStream>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <QtDebug>

namespace Application {

namespace {

constexpr quint64 MiB = 1048576;

} // namespace

PackSending::PackSending(INetworkFacade &network, QObject *parent) : QObject(parent), m_network(network) {}

PackSending::~PackSending()
{
    cancel();
}

const QString &PackSending::dataName()
{
    static const QString name = QStringLiteral("PackInstallData");
    return name;
}

bool PackSending::enoughFreeSpace(qint64 available, quint64 sizeMiB)
{
    if (available < 0)
        return false;
    return (sizeMiB + 1) * MiB < static_cast<quint64>(available);
}

PackSending::Outcome PackSending::send(InstallTarget &target, const QString &folder, const Steps &steps)
{
    cancel();
    m_target = &target;
    m_id = QString::fromStdString(target.instrument());
    m_exportResult = ExportPack::ResultType();

    if (!findInstrument())
        return Outcome::NoAddress;
    if (steps.proceed && !steps.proceed())
        return Outcome::Declined;

    auto &query = target.command<InstallTarget::Command::QueryOptimumInstallationEnabled>();
    query(false);
    const bool optimum = query.result();
    // The installation file's size as the target figures it, in KiB.
    const quint64 sizeKiB = static_cast<quint32>(target.parameter(InstallTarget::DisplayItem::PackInstallFileSize).value());
    const QString path = reserveFile(folder, (sizeKiB + 1023) >> 10);
    if (path.isEmpty())
        return Outcome::NoSpace;
    m_file.setFileName(path);

    qint64 size = 0;
    Outcome failure = Outcome::ExportFailed;
    if (!exportFile(target, optimum, steps, &size, &failure))
        return failure;
    if (steps.exported)
        steps.exported();
    emit stageChanged(tr("The Pack Installation File has been created."));
    return startTransfer(optimum, size);
}

bool PackSending::findInstrument()
{
    // Where the instrument is now: the renewal's own status is not looked
    // at, only whether it left an address for the instrument.
    {
        QEventLoop loop;
        const QMetaObject::Connection quit =
            connect(&m_network, &INetworkFacade::emitFinishedRenewInstrumentInformation, &loop, &QEventLoop::quit,
                    Qt::QueuedConnection);
        m_network.updateHostListAndRenewInstrumentInformation();
        loop.exec();
        disconnect(quit);
    }
    if (m_id.isEmpty() || m_network.getIP4AddressBy(m_id).isEmpty()) {
        if (!m_id.isEmpty())
            m_network.deleteIP4AddressBy(m_id);
        return false;
    }
    return true;
}

QString PackSending::reserveFile(const QString &folder, quint64 sizeMiB)
{
    // A new file of our own in the temporary folder, never one left there,
    // named for this run, which owns it (the next start removes it should
    // this run end before it does).
    const QString where = folder.isEmpty() ? QDir::tempPath() : folder;
    QString path;
    QString refusal;
    {
        QTemporaryFile reserve(
            QDir(where).filePath(Leftovers::temporaryName(dataName(), where) + QStringLiteral("-XXXXXX")));
        reserve.setAutoRemove(false);
        if (reserve.open())
            path = reserve.fileName();
        else
            refusal = reserve.errorString();
    }
    m_spaceRefusal.clear();
    if (!path.isEmpty() && enoughFreeSpace(freeSpaceAvailable(path), sizeMiB))
        return path;
    if (!path.isEmpty())
        QFile::remove(path);
    // Which disk refused, and why: the temporary folder's.
    const qint64 free = freeSpaceAvailable(where);
    const QString reason = !refusal.isEmpty() && (free < 0 || enoughFreeSpace(free, sizeMiB))
                               ? refusal
                               : QString::fromStdString(IO::WriteFailure::reason(ENOSPC));
    m_spaceRefusal = tr("the installation file finds no room in the temporary folder %1: %2")
                         .arg(QDir::toNativeSeparators(where), reason);
    return QString();
}

bool PackSending::exportFile(InstallTarget &target, bool optimum, const Steps &steps, qint64 *size, Outcome *failure)
{
    const QString path = m_file.fileName();
    ExportPack::ArgumentType argument;
    argument.path = path;
    argument.quick = optimum;
    argument.keep = true;
    argument.reserved = false;
    argument.optimum = false;
    auto &command = target.command<ExportPack>();
    const bool exported = steps.exportPack && steps.exportPack(command, argument);
    m_exportResult = command.result();
    if (!exported) {
        removeFile();
        *failure = Outcome::ExportFailed;
        return false;
    }
    if (steps.cancelled && steps.cancelled()) {
        removeFile();
        *failure = Outcome::Cancelled;
        return false;
    }
    *size = QFileInfo(path).size();
    if (!fitsOneTransfer(*size)) {
        removeFile();
        *failure = Outcome::TooLarge;
        return false;
    }
    return true;
}

PackSending::Outcome PackSending::startTransfer(bool optimum, qint64 size)
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "file not opened.";
        removeFile();
        return Outcome::NotOpened;
    }
    m_stream = std::make_unique<QDataStream>(&m_file);
    emit stageChanged(tr("Setting the instrument to Install mode."));
    // Formatted first unless the quick installation adds to what the
    // instrument holds and the export did not fall back to all waves.
    const bool formatFirst = !(optimum && m_exportResult.code != ExportPack::SUCCESS_AS_FULL_WAVE_INSTALLATION);
    m_transferring = true;
    m_end = connect(&m_network, &INetworkFacade::emitFinishedInstallViaWirelessLAN, this,
                    [this](Network::KTCPStatus status) {
                        if (finish(quint32(status)))
                            emit finished(quint32(status));
                    });
    m_network.installViaWirelessLAN(m_id, m_stream.get(), static_cast<quint32>(size), true, formatFirst, true);
    return Outcome::Started;
}

bool PackSending::finish(quint32 status)
{
    if (!m_transferring)
        return false;
    m_transferring = false;
    disconnect(m_end);
    removeFile();
    if (status != 0) {
        m_network.deleteIP4AddressBy(m_id);
    } else if (m_target) {
        // The waves just installed count as installed.
        auto &cache = m_target->command<InstallTarget::Command::UpdateWaveROMCache>();
        cache(1);
    }
    return true;
}

void PackSending::cancel()
{
    if (m_transferring) {
        m_transferring = false;
        disconnect(m_end);
        // Returns once the link no longer reads the stream.
        m_network.quitRequestKTCP();
    }
    removeFile();
}

void PackSending::removeFile()
{
    m_stream.reset();
    m_file.close();
    if (!m_file.fileName().isEmpty())
        QFile::remove(m_file.fileName());
    m_file.setFileName(QString());
}

QString PackSending::outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::NoAddress:
        return tr("Unable to establish communication.");
    case Outcome::NoSpace:
        return tr("Cannot save the file. Make sure that there is enough free space.");
    case Outcome::NotOpened:
        return tr("An error occurred.");
    case Outcome::Cancelled:
        return tr("Cancelled.");
    case Outcome::Declined:
    case Outcome::Started:
    case Outcome::ExportFailed:
    case Outcome::TooLarge:
        break;
    }
    return QString();
}

QString PackSending::statusText(quint32 status, int errorCode, const QString &errorText)
{
    const QString suffix = tr(" (%1)").arg(QString::asprintf("%#10.8x", status));
    if (status == 0)
        return tr("Installation was completed successfully.\n") +
               tr("Please turn the instrument off once and then back on.");
    if (status == 2)
        return tr("Cancelled.");
    if (status == 0x80000000u)
        return tr("Error.") + suffix;
    if (status >= 0x80000001u && status <= 0x80000004u)
        return tr("A communication error has occurred.") + suffix;
    if (status == 0x80000005u) {
        if (errorCode == 0 || errorCode == 2)
            return errorText + tr(".\n\n") +
                   tr("Cannot connect to the server. Ensure that settings are correct or wait several minutes and "
                      "then retry.") +
                   suffix;
        return tr("Unable to establish communication.\n\n") +
               tr("The following error occurred: %1.").arg(errorText) + suffix;
    }
    if (status >= 0x80020000u && status <= 0x80020004u) {
        static const char *const names[] = {"SendInstallData: STATUS_BUSY", "SendInstallData: ALREADY_MODE_ON",
                                            "SendInstallData: STILL_MODE_OFF", "SendInstallData: DIFFERENCE_IP",
                                            "SendInstallData: UNDER_PROCESSING"};
        qWarning().noquote() << names[status - 0x80020000u];
        return tr("Unable to start installation.\n\n%1").arg(tr("Return to the Main display on the instrument.")) +
               suffix;
    }
    if (status >= 0x80020005u && status <= 0x8002001fu) {
        static const char *const names[] = {
            "Media access error.",
            "A disk-less error.",
            "Disk un-formatting. error.",
            // 08: no name of its own is given; the instrument's error stays generic.
            "Error.",
            "Disk protection error.",
            "Disk full error.",
            "A path-less error.",
            "Write-protection error.",
            "Directory exaggerated error.",
            "Read-only file error.",
            "The same directory name error.",
            "Directory entry full error.",
            "Directory exaggerated error.",
            "Path length error.",
            "Directory exaggerated error.",
            "Read error.",
            "Write error.",
            "Access error.",
            "Device error.",
            "File Task error.",
            "Voice transaction error.",
            "Audio Style transaction error.",
            "WaveBoard availability insufficient error.",
            "WaveForm overflow error.",
            "Data error.",
            "System error.",
            "Engine error.",
        };
        return tr("An error has occurred on the instrument (%1).\n\n").arg(tr(names[status - 0x80020005u])) + suffix;
    }
    if (status == 0x80020020u)
        return tr("Instrument info could not be obtained.") + suffix;
    qCritical().noquote() << "";
    return tr("Unknown error.") + suffix;
}

} // namespace Application
