#pragma once
// The content file extensions that the model specifications know, one
// lower-case constant per extension, grouped by content kind. Model units build
// their lists of accepted extensions from these constants, never from literals.
//
// Every unit that includes this header holds its own copy, built during that
// unit's static initialisation before anything defined after the include, so a
// model object defined in the same unit may use the constants while it is
// being constructed.

#include <string>

namespace Instrument {
namespace ModelSpec {
namespace Ext {

namespace Style {
static const std::string STY = "sty";
static const std::string ST2 = "st2";
static const std::string SST = "sst";
static const std::string PCS = "pcs";
static const std::string PST = "pst";
static const std::string PRS = "prs";
static const std::string BCS = "bcs";
static const std::string FPS = "fps";
} // namespace Style

namespace AudioStyle {
static const std::string AUS = "aus";
static const std::string SAS = "sas";
} // namespace AudioStyle

namespace EnsembleVoice {
static const std::string ENV = "env";
} // namespace EnsembleVoice

namespace Song {
static const std::string MID = "mid";
} // namespace Song

namespace AudioSong {
static const std::string WAV = "wav";
static const std::string MP3 = "mp3";
} // namespace AudioSong

namespace MultiPad {
static const std::string PAD = "pad";
static const std::string PD2 = "pd2";
} // namespace MultiPad

namespace RegistrationMemory {
static const std::string RGT = "rgt";
} // namespace RegistrationMemory

namespace Tunequest {
static const std::string KZD = "kzd";
} // namespace Tunequest

namespace Playlist {
static const std::string TSV = "tsv";
} // namespace Playlist

namespace Text {
static const std::string TXT = "txt";
} // namespace Text

namespace Voice {
static const std::string VCE = "vce";
static const std::string DRM = "drm";
static const std::string SFX = "sfx";
static const std::string BZQ = "bzq";
static const std::string XAR = "xar";
static const std::string XA2 = "xa2";
static const std::string DKW = "dkw";
static const std::string PJX = "pjx";
static const std::string TQV = "tqv";
static const std::string TQD = "tqd";
static const std::string TQF = "tqf";
static const std::string ORG = "org";
static const std::string POF = "pof";
static const std::string HBQ = "hbq";
static const std::string GSN = "gsn";
static const std::string GSD = "gsd";
static const std::string RZN = "rzn";
static const std::string JWD = "jwd";
static const std::string JWS = "jws";
} // namespace Voice

namespace Harmoloop {
static const std::string HMB = "hmb";
static const std::string HMD = "hmd";
} // namespace Harmoloop

// All 41 constants of this unit's copy, in declaration order.
static inline const std::string *const *all(std::size_t &count)
{
    static const std::string *const list[] = {
        &Style::STY, &Style::ST2, &Style::SST, &Style::PCS, &Style::PST, &Style::PRS, &Style::BCS,
        &Style::FPS, &AudioStyle::AUS, &AudioStyle::SAS, &EnsembleVoice::ENV, &Song::MID,
        &AudioSong::WAV, &AudioSong::MP3, &MultiPad::PAD, &MultiPad::PD2, &RegistrationMemory::RGT,
        &Tunequest::KZD, &Playlist::TSV, &Text::TXT, &Voice::VCE, &Voice::DRM, &Voice::SFX,
        &Voice::BZQ, &Voice::XAR, &Voice::XA2, &Voice::DKW, &Voice::PJX, &Voice::TQV, &Voice::TQD,
        &Voice::TQF, &Voice::ORG, &Voice::POF, &Voice::HBQ, &Voice::GSN, &Voice::GSD, &Voice::RZN,
        &Voice::JWD, &Voice::JWS, &Harmoloop::HMB, &Harmoloop::HMD};
    count = sizeof list / sizeof list[0];
    return list;
}

} // namespace Ext
} // namespace ModelSpec
} // namespace Instrument
