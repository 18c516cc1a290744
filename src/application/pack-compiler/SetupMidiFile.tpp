// The track of the voice setup file, event by event (see SetupMidiFile.h).

namespace Application {
namespace IO {

template <typename VoiceSet, typename EffectSet, typename InsertionEffect>
ChunkContainer &toSmf(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, const VoiceSet &v,
                      const EffectSet &e, const InsertionEffect &insertion,
                      const std::vector<std::vector<int>> &extraEvents, ChunkContainer &container)
{
    using namespace Detail::SMF;
    Bytes track;
    EventGenerator<Bytes> events(track);
    const std::uint8_t d = EventGenerator<Bytes>::kDelta;
    const std::uint8_t ch = EventGenerator<Bytes>::kChannel;
    auto nrpn = [&](int m, int l, int value) {
        Event::b0(track, d, ch, 0x63, m);
        Event::b0(track, d, ch, 0x62, l);
        Event::b0(track, d, ch, 0x06, value);
        Event::b0(track, d, ch, 0x26, 0);
    };
    auto qx = [&](int a, int b, int c, int value) { Event::f043(track, d, a, b, c, value); };
    auto flag = [](int value) { return value ? 127 : 0; };
    // Limits that read the fields as signed 8-bit numbers.
    auto atMost = [](int value, int limit) {
        const int s = static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
        return s > limit ? limit : value;
    };
    auto atLeastOne = [](int value) {
        const int s = static_cast<std::int8_t>(static_cast<std::uint8_t>(value));
        return s < 1 ? 1 : value;
    };

    events.append({0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    events.append({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    Event::b0(track, d, ch, 0x00, msb);
    Event::b0(track, d, ch, 0x20, lsb);
    events.c0(program);
    Event::b0(track, d, ch, 0x48, v.panelSustain);
    nrpn(0x01, 0x66, v.egRelease);
    Event::b0(track, d, ch, 0x49, v.egAttack);
    nrpn(0x01, 0x64, v.egDecay);
    nrpn(0x01, 0x08, v.vibratoSpeed);
    nrpn(0x01, 0x09, v.vibratoDepth);
    nrpn(0x01, 0x0A, v.vibratoDelay);
    qx(0x08, 0x00, 0x1E, v.mwLpfControl);
    qx(0x0A, 0x00, 0x40, v.mwAmpControl);
    qx(0x08, 0x00, 0x20, v.mwPmodDepth);
    qx(0x08, 0x00, 0x21, v.mwFmodDepth);
    qx(0x08, 0x00, 0x22, v.mwAmodDepth);
    qx(0x08, 0x00, 0x4E, v.catLpfControl);
    qx(0x0A, 0x00, 0x42, v.catAmpControl);
    qx(0x08, 0x00, 0x50, v.catPmodDepth);
    qx(0x08, 0x00, 0x51, v.catFmodDepth);
    qx(0x08, 0x00, 0x52, v.catAmodDepth);
    qx(0x08, 0x00, 0x5B, v.ac1LpfControl);
    qx(0x0A, 0x00, 0x44, v.ac1AmpControl);
    qx(0x08, 0x00, 0x5D, v.ac1PmodDepth);
    qx(0x08, 0x00, 0x5E, v.ac1FmodDepth);
    qx(0x08, 0x00, 0x5F, v.ac1AmodDepth);
    qx(0x08, 0x00, 0x05, v.monoPoly);
    Event::b0(track, d, ch, 0x0B, v.volume);
    Event::b0(track, d, ch, 0x47, v.resonance);
    Event::b0(track, d, ch, 0x4A, v.brightness);
    Event::b0(track, d, ch, 0x05, v.portamentoTime);
    Event::b0(track, d, ch, 0x41, flag(v.portamentoSw));
    qx(0x08, 0x00, 0x0C, v.touchSensDepth);
    qx(0x08, 0x00, 0x0D, v.touchSensOffset);
    Event::f07350(track, d, 0x08, 0x00, 0x05, partOctave(v.partOctaveRight));
    Event::f07350(track, d, 0x08, 0x03, 0x06, partOctave(v.partOctaveLeft));
    qx(0x0A, 0x00, 0x02, atMost(v.monoLegato, 2));
    qx(0x0A, 0x00, 0x03, atMost(v.portamentoTimeMode, 1));
    qx(0x0A, 0x00, 0x04, v.velocityToPortamentoTimeSens);
    qx(0x0A, 0x00, 0x05, atLeastOne(v.velocityToPortamentoTimeReferenceVelocity));
    qx(0x0A, 0x00, 0x06, atMost(v.portamentoVelocityOverride, 1));
    qx(0x0A, 0x00, 0x07, v.portamentoMinimumTimeLimiter);
    qx(0x0A, 0x00, 0x08, atLeastOne(v.inputVelocityLimiterLo));
    qx(0x0A, 0x00, 0x09, atLeastOne(v.inputVelocityLimiterHi));
    qx(0x0A, 0x00, 0x50, v.portamentoTrillThreshold);
    qx(0x0A, 0x00, 0x51, v.portamentoTrillTime);
    qx(0x08, 0x00, 0x76, v.eqLowFreq);
    qx(0x08, 0x00, 0x72, v.eqLowGain);
    qx(0x08, 0x00, 0x77, v.eqHiFreq);
    qx(0x08, 0x00, 0x73, v.eqHiGain);
    const auto harmony = harmonyType(v.harmonyMsb, v.harmonyLsb, v.harmonyType);
    Event::f07351(track, d, 0x04, 0x00, 0x00, harmony.first, harmony.second);
    Event::f07350(track, d, 0x04, 0x00, 0x05, v.harmonyVolume);
    Event::f07350(track, d, 0x04, 0x00, 0x02, harmonyAssignPart(v.harmonyAssignPart));
    Event::f07350(track, d, 0x04, 0x00, 0x03, flag(v.harmonyChordNote));
    Event::f07350(track, d, 0x04, 0x00, 0x04, v.harmonyTouchLimit);
    Event::b0(track, d, ch, 0x5B, e.reverbSend);
    Event::b0(track, d, ch, 0x5D, e.chorusSend);
    Event::f07350(track, d, 0x08, 0x00, 0x08, flag(e.dspOnOff));
    Event::f07350(track, d, 0x08, 0x00, 0x01, flag(e.dspVariationOnOff));
    Event::f043(track, d, 0x03, 0x00, 0x00, insertion.typeMsb, insertion.typeLsb);
    // A negative depth is sent as 0.
    const std::int64_t depth = e.dspDepth < 0 ? 0 : e.dspDepth;
    if (hasWideDepth(insertion.typeMsb)) {
        Event::f043(track, d, 0x03, 0x00, 0x42, static_cast<int>((depth / 128) & 0x7F), static_cast<int>(depth & 0x7F));
    } else {
        std::deque<std::uint8_t> groups;
        Translator::serialize(depth, groups);
        Event::f043(track, d, 0x03, 0x00, 0x0B, groups.empty() ? 0 : groups.front());
    }
    Event::f07351(track, d, 0x08, 0x00, 0x11, (e.dspVariationParameter >> 8) & 0xFF, e.dspVariationParameter & 0xFF);
    for (const std::vector<int> &extra : extraEvents)
        events.append(extra.begin(), extra.end());
    events.append({0xFF, 0x2F, 0x00});

    container.push_back(Chunk::make(Chunk::id("MThd"), std::vector<char>{0, 0, 0, 1, 0, 0x60}));
    container.push_back(Chunk::make(Chunk::id("MTrk"), std::vector<char>(track.begin(), track.end())));
    return container;
}

} // namespace IO
} // namespace Application
