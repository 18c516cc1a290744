#include "ImportPlan.h"
#include "HeldBytes.h"
#include "ImportParts.h"
#include "VoiceFiles.h"

#include "application/pack-keys/BlobMatcher.h"

#include <algorithm>
#include <string>

namespace Application {
namespace PackFile {
namespace Detail {

// Why a voice whose waves cannot all be found is left out, however it was
// planned.
const char *const kMissingWave = "it plays a wave that neither the pack file nor the library holds";

void Importer::plan(const Database::KeyType &key, const BankMap &bankMap, Relink &out)
{
    out.key = key;
    // An item stored here is planned once from what its store found; a
    // key met again (or planned again after a failed write) is looked up.
    const auto stored = m_stored.find(key);
    if (stored != m_stored.end() && stored->second.item) {
        out.item = std::move(stored->second.item);
        out.tag = std::move(stored->second.tag);
        stored->second = Stored();
    } else {
        out.item = m_source.first->query(key);
        if (!out.item || !out.item->tag(&out.tag))
            return;
    }
    if (out.tag.title.empty())
        return;
    out.titled = true;
    if (!isVoice(out.tag))
        return;
    out.isVoice = true;
    try {
        planVoice(*out.item, bankMap, out);
    } catch (...) {
        out.kept = false;
        out.failure = std::current_exception();
    }
}

void Importer::planVoice(Database::IBlob &item, const BankMap &bankMap, Relink &out)
{
    // A voice in the library's layout is planned from what the packing told
    // of it, unless the plan needs it read after all; planned again after a
    // failed write, it is read from its bytes.
    const auto knownVoice = m_known.find(item.key());
    if (knownVoice != m_known.end()) {
        const KnownVoice known = std::move(knownVoice->second);
        m_known.erase(knownVoice);
        if (planKnown(item.key(), bankMap, known, out))
            return;
    }
    std::shared_ptr<VSF::VOICEDATA> voice;
    const auto read = m_read.find(item.key());
    const auto unwritten = m_unwritten.find(item.key());
    if (read != m_read.end()) {
        voice = std::move(read->second);
        m_read.erase(read);
    } else if (unwritten != m_unwritten.end()) {
        // Planned again after a failed write: the voice's bytes are not
        // stored yet.
        const Unwritten &bytes = unwritten->second;
        HeldStream in(HeldBytes{bytes.owner, bytes.data, bytes.size, Importers::sf2_Tail()}, 0, bytes.size);
        voice = Voices::open(in);
    } else if (const std::shared_ptr<std::istream> in = item.reader()) {
        voice = Voices::open(*in);
    }
    if (!voice || !voice->HasInformation()) {
        out.reason = "the voice cannot be read";
        return;
    }
    VSF::UVF_INFORMATION &information = voice->Information();
    const std::uint8_t msb = information.voiceMsb;
    const std::uint8_t oldProgram = information.voicePcNum;
    std::uint8_t program = oldProgram;
    bool changed = false;
    bool rebuilt = false;

    if (slotTaken(bankMap, msb, program, item.key())) {
        if (!freeProgram(bankMap, msb, program, out))
            return;
        information.voicePcNum = program;
        changed = rebuilt = true;
    }

    bool missing = false;
    std::vector<Database::KeyType> played;
    Voices::forEachWaveKey(*voice, [&](std::string &waveKey) {
        const std::string name = relinked(waveKey, played);
        if (name.empty()) {
            missing = true;
        } else if (name != waveKey) {
            waveKey = name;
            changed = rebuilt = true;
        }
    });
    if (missing) {
        out.reason = kMissingWave;
        return;
    }
    if (Voices::isUserBank(msb) && information.voiceLsb != m_lsb) {
        information.voiceLsb = m_lsb;
        changed = true;
    }
    if (changed && !Voices::isWritable(*voice)) {
        out.unwritable = true;
        out.reason = "a voice of a type this program does not know cannot be rewritten";
        return;
    }
    out.keep(msb, information.voiceLsb, program, oldProgram, changed, rebuilt, std::move(played));
    out.voice = std::move(voice);
}

bool Importer::slotTaken(const BankMap &bankMap, std::uint8_t msb, std::uint8_t program, const Database::KeyType &key)
{
    const auto bank = bankMap.find(msb);
    return Voices::isUserBank(msb) && bank != bankMap.end() && program < bank->second.size() &&
           !bank->second[program].empty() && bank->second[program] != key;
}

bool Importer::freeProgram(const BankMap &bankMap, std::uint8_t msb, std::uint8_t &program, Relink &out)
{
    const std::vector<std::string> &bank = bankMap.find(msb)->second;
    const std::size_t number = static_cast<std::size_t>(std::find(bank.begin(), bank.end(), std::string()) - bank.begin());
    if (number >= 128) {
        out.reason = "bank " + std::to_string(unsigned(msb)) + " has no free program number";
        return false;
    }
    program = static_cast<std::uint8_t>(number);
    return true;
}

std::string Importer::relinked(const std::string &waveKey, std::vector<Database::KeyType> &played) const
{
    std::string name = m_waveMatcher.find(waveKey);
    if (!name.empty()) {
        played.push_back(WavesKey::toPrivate(name));
        return name;
    }
    return m_packMatcher.find(waveKey);
}

bool Importer::planKnown(const Database::KeyType &key, const BankMap &bankMap, const KnownVoice &known, Relink &out)
{
    const auto unwritten = m_unwritten.find(key);
    if (unwritten == m_unwritten.end())
        return false;
    const Unwritten &bytes = unwritten->second;
    const auto inBytes = [&bytes](const KnownVoice::Span &span) {
        return span.at <= bytes.size && span.size <= bytes.size - span.at;
    };
    // The program number and LSB as planVoice changes them, put in place of
    // their digits (the library writes a byte as its decimal digits).
    const std::uint8_t msb = known.msb;
    std::uint8_t program = known.program;
    std::uint8_t lsb = known.lsb;
    std::vector<std::pair<KnownVoice::Span, std::string>> renamed;
    bool renumbered = false;
    if (slotTaken(bankMap, msb, program, key)) {
        if (!inBytes(known.programDigits))
            return false;
        if (!freeProgram(bankMap, msb, program, out))
            return true;
        renamed.emplace_back(known.programDigits, std::to_string(unsigned(program)));
        renumbered = true;
    }
    if (Voices::isUserBank(msb) && lsb != m_lsb) {
        if (!inBytes(known.lsbDigits))
            return false;
        lsb = m_lsb;
        renamed.emplace_back(known.lsbDigits, std::to_string(unsigned(lsb)));
    }
    bool waveRenamed = false;
    std::vector<Database::KeyType> played;
    for (const KnownVoice::Span &span : known.waveNames) {
        if (!inBytes(span))
            return false;
        const std::string waveKey(bytes.data + span.at, span.size);
        std::string name = relinked(waveKey, played);
        if (name.empty()) {
            out.reason = kMissingWave;
            return true;
        }
        if (name != waveKey) {
            // The library writes a name as a text field: one that needs an
            // entity is left to it.
            const auto needsEntity = [](char c) { return c == '&' || c == '<' || c == '>' || c == '"'; };
            if (std::any_of(name.begin(), name.end(), needsEntity))
                return false;
            waveRenamed = true;
            renamed.emplace_back(span, std::move(name));
        }
    }
    std::sort(renamed.begin(), renamed.end(),
              [](const auto &a, const auto &b) { return a.first.at < b.first.at; });
    const bool changed = !renamed.empty();
    out.keep(msb, lsb, program, known.program, changed, renumbered || waveRenamed, std::move(played));
    if (changed) {
        out.owner = bytes.owner;
        out.bytes = bytes.data;
        out.size = bytes.size;
        out.renamed = std::move(renamed);
        out.early = known.early;
    }
    return true;
}

} // namespace Detail
} // namespace PackFile
} // namespace Application
