#pragma once
// The stages of an import marked in the log as they end: one information
// record "import stage NAME: wall W us, cpu C us" per stage (W on the
// system's monotonic clock, C the process's processor time), with what the
// stage adds (the storing's files and syncs). The console writes
// information records only when asked (--log 0); a measurement reads them.

#include <QString>

namespace Application {

class IProgressSender;

namespace PackFile {

void markStage(const char *name, const QString &detail = QString());
// The storing's mark, with what the store's writes of the process add: the
// commit batches synced, the write-outs and flushes beside the work, the
// voices that went on from heads written early.
void markStoring();

// What an import's commit asks whether to stop (Database::CommitBatch::
// commit): the progress's cancel, the time of each look kept. mark() logs
// the last look as the stage "last look", the moment from which a cancel no
// longer stops the import (a later look of the same import may follow).
class LastLook {
public:
    explicit LastLook(const IProgressSender &progress) : m_progress(progress) {}
    bool operator()() const;
    void mark() const;

private:
    const IProgressSender &m_progress;
    mutable long long m_at = 0;
};

} // namespace PackFile
} // namespace Application
