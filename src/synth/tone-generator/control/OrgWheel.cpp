#include "OrgWheel.h"

#include "Vkey.h"

#include <cmath>

namespace UTG {

const int8_t noteOffsetByDrawbar[kOrgFootageBars] = {36, 31, 28, 24, 19, 12, 7, 0, -12};
const int8_t noteOffsetByAtkDrawbar[kOrgAttackBars] = {24, 19, 12};

const uint8_t ORG_LEVEL_TABLES::levelByDrawbarPosition[9] = {255, 86, 72, 54, 36, 27, 18, 9, 0};

// Footage levels do not depend on velocity.
const uint8_t ORG_LEVEL_TABLES::levelByVelocity[128] = {};

namespace {

struct PercussionVelocity {
    uint8_t v[128];
    constexpr PercussionVelocity() : v()
    {
        constexpr uint8_t low[15] = {255, 255, 255, 250, 200, 150, 100, 50, 40, 30, 20, 15, 12, 11, 10};
        for (int i = 0; i < 15; ++i)
            v[i] = low[i];
        for (int i = 15; i < 24; ++i)
            v[i] = static_cast<uint8_t>(24 - i);
        for (int i = 24; i < 128; ++i)
            v[i] = 0;
    }
};

constexpr uint8_t kKeyScaleHigh[] = {
    2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14,
    14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22, 23, 23, 24, 24, 25, 25, 26, 26,
    27, 28, 29, 29, 30, 30, 31, 32, 33, 34, 35, 36, 37, 37, 38, 39, 40, 41, 42, 43, 44, 45, 47, 48, 49,
    51, 52, 54, 55, 56, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 70, 70, 70, 71, 71, 71, 71,
    72, 72, 72, 72, 73, 73, 73, 73, 74, 74, 74, 74};
static_assert(sizeof(kKeyScaleHigh) == ORG_LEVEL_TABLES::kKeyScaleSize - 60, "key scale rows 60-175");

struct KeyScale {
    uint8_t v[ORG_LEVEL_TABLES::kKeyScaleSize];
    constexpr KeyScale() : v()
    {
        for (int i = 0; i < 48; ++i)
            v[i] = 20;
        constexpr uint8_t knee[4] = {8, 6, 4, 2};
        for (int i = 0; i < 4; ++i)
            v[48 + i] = knee[i];
        for (int i = 52; i < 60; ++i)
            v[i] = 0;
        for (int i = 60; i < ORG_LEVEL_TABLES::kKeyScaleSize; ++i)
            v[i] = kKeyScaleHigh[i - 60];
    }
};

constexpr PercussionVelocity kPercussion;
constexpr KeyScale kKeyScale;

// f(|a - b|): how much two components of levels a and b sound louder than
// the louder of them alone.
int SumGain(int distance)
{
    static constexpr uint8_t f[27] = {9, 8, 8, 8, 7, 7, 6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2};
    if (distance < 27)
        return f[distance];
    return distance <= 41 ? 1 : 0;
}

// The computed tables, built once at program start, before any render.
int64_t gDbTable[256];
uint8_t gAmpToDb[kAmpToDbSize];
uint8_t gWheelLevelOffset[256][256];

struct BuildTables {
    BuildTables()
    {
        for (int l = 0; l < 256; ++l)
            gDbTable[l] = static_cast<int64_t>(std::floor(16384.0 * std::pow(10.0, -0.375 * l / 20.0)));
        gAmpToDb[0] = 255;
        for (int x = 1; x < kAmpToDbSize; ++x) {
            const double db = std::floor(20.0 * std::log10(32768.0 / x) / 0.375);
            gAmpToDb[x] = static_cast<uint8_t>(db < 0 ? 0 : (db > 255 ? 255 : db));
        }
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                int t;
                if (a == 0 || b == 255)
                    t = 0;
                else if (b == 0)
                    t = a;
                else if (a == 255)
                    t = 255 - b;
                else {
                    const int d = a > b ? a - b : b - a;
                    t = a - ((a < b ? a : b) - SumGain(d));
                }
                gWheelLevelOffset[a][b] = static_cast<uint8_t>(t);
            }
        }
    }
};
const BuildTables kBuildTables;

} // namespace

const uint8_t (&ORG_LEVEL_TABLES::levelByPercussionVelocity)[128] = kPercussion.v;
const uint8_t (&ORG_LEVEL_TABLES::levelKeyScaleTable)[kKeyScaleSize] = kKeyScale.v;
const uint8_t ORG_LEVEL_TABLES::decayLvlByAtkLen[9] = {34, 28, 18, 12, 10, 6, 4, 3, 2};
const int64_t (&dBTable)[256] = gDbTable;
const uint8_t (&ampToDb)[kAmpToDbSize] = gAmpToDb;
const uint8_t (&VKORG_WLI_C::wheelLevelOffset)[256][256] = gWheelLevelOffset;

uint8_t ORG_LEVEL_TABLES::KeyScale(int pitch)
{
    int i = pitch + 12;
    if (i < 0)
        i = 0;
    if (i >= kKeyScaleSize)
        i = kKeyScaleSize - 1;
    return levelKeyScaleTable[i];
}

uint8_t wheelIndexOf(int pitch)
{
    int n = pitch;
    if (n > 114)
        n -= 12 * ((n - 103) / 12);
    if (n < 36)
        n += 12 * ((47 - n) / 12);
    // Pitches come from a key 0-127 and a drawbar offset; anything further
    // out still lands on a wheel.
    if (n < 36 || n > 114)
        n = n < 36 ? 36 : 114;
    return static_cast<uint8_t>(n - 36);
}

int VKORG_WLI_C::CombineLevels(int a, int b)
{
    const int r = a - wheelLevelOffset[a & 255][b & 255];
    return r < 0 ? 0 : r;
}

uint8_t VKORG_WLI_C::CombineAll(const uint8_t* levels, int n)
{
    int a = 255 - wheelLevelOffset[255][levels[0]];
    for (int i = 1; i < n; ++i)
        a = CombineLevels(a, levels[i]);
    return static_cast<uint8_t>(a < 0 ? 0 : (a > 255 ? 255 : a));
}

uint8_t VKORG_WLI_C::GetCalcWheelLevel(uint8_t volume) const
{
    const int amp = static_cast<int>(dBTable[GetWheelLvlByAttack()] + dBTable[GetWheelLvlByFootage()]);
    const int level = GetLvlWheelPlus(ORG_LEVEL_TABLES::DrawbarLevel(volume) + ampToDb[amp]);
    return static_cast<uint8_t>(level < 0 ? 0 : (level > 255 ? 255 : level));
}

namespace {
int16_t ClampAttack(int level)
{
    return static_cast<int16_t>(level < 0 ? 0 : (level > kOrgNoAttackLevel ? kOrgNoAttackLevel : level));
}
} // namespace

void VKORG_WLI_C::Init(uint8_t index, VKOF_C* owner)
{
    owner_ = owner;
    wheelNkey_ = nullptr;
    index_ = index;
    footageCount_ = attackCount_ = 0;
    for (int i = 0; i < kOrgFootageBars; ++i) {
        footageNote_[i] = 255;
        footageLevel_[i] = kOrgNoLevel;
    }
    for (int j = 0; j < kOrgAttackBars; ++j) {
        attackNote_[j] = 255;
        attackLevel_[j] = kOrgNoAttackLevel;
    }
}

void VKORG_WLI_C::WheelOnByFootage(const KEYC_KON_PRM* key, uint8_t bar, uint8_t level)
{
    if (!key || bar >= kOrgFootageBars)
        return;
    if (footageNote_[bar] != key->note) {
        if (footageNote_[bar] == 255)
            ++footageCount_;
        footageNote_[bar] = key->note;
    }
    footageLevel_[bar] = level;
}

bool VKORG_WLI_C::WheelOffByFootage(uint8_t note, uint8_t bar)
{
    if (bar >= kOrgFootageBars || footageNote_[bar] != note || note == 255)
        return false;
    footageNote_[bar] = 255;
    footageLevel_[bar] = kOrgNoLevel;
    --footageCount_;
    return true;
}

void VKORG_WLI_C::WheelOnByAttack(const KEYC_KON_PRM* key, uint8_t bar, int16_t level)
{
    if (!key || bar >= kOrgAttackBars)
        return;
    if (attackNote_[bar] != key->note) {
        if (attackNote_[bar] == 255)
            ++attackCount_;
        attackNote_[bar] = key->note;
    }
    attackLevel_[bar] = ClampAttack(level);
}

bool VKORG_WLI_C::WheelOffByAttack(uint8_t note, uint8_t bar)
{
    if (bar >= kOrgAttackBars || attackNote_[bar] != note || note == 255)
        return false;
    attackNote_[bar] = 255;
    attackLevel_[bar] = kOrgNoAttackLevel;
    --attackCount_;
    return true;
}

uint8_t VKORG_WLI_C::GetWheelOnNote() const
{
    if (footageCount_)
        for (uint8_t n : footageNote_)
            if (n != 255)
                return n;
    if (attackCount_)
        for (uint8_t n : attackNote_)
            if (n != 255)
                return n;
    return 255;
}

bool VKORG_WLI_C::ChangeWheelOnAttackLevel(int16_t decay)
{
    bool changed = false;
    for (int16_t& l : attackLevel_) {
        if (l < kOrgNoAttackLevel) {
            l = ClampAttack(l + decay);
            changed = true;
        }
    }
    return changed;
}

uint8_t VKORG_WLI_C::GetFootageKeyOnNoteNum(uint8_t bar) const
{
    return bar < kOrgFootageBars ? footageNote_[bar] : 255;
}

int16_t VKORG_WLI_C::GetWheelOnAttackLevel(uint8_t bar, uint8_t note) const
{
    return bar < kOrgAttackBars && attackNote_[bar] == note ? attackLevel_[bar] : kOrgNoAttackLevel;
}

uint8_t VKORG_WLI_C::GetWheelLvlByFootage() const
{
    return CombineAll(footageLevel_, kOrgFootageBars);
}

uint8_t VKORG_WLI_C::GetWheelLvlByAttack() const
{
    uint8_t q[kOrgAttackBars];
    for (int j = 0; j < kOrgAttackBars; ++j)
        q[j] = static_cast<uint8_t>(attackLevel_[j] / 4);
    return CombineAll(q, kOrgAttackBars);
}

void VKORG_WLI_FOLDBACK_C::Init(uint8_t index, VKOF_C* owner)
{
    VKORG_WLI_C::Init(index, owner);
    for (int i = 0; i < kOrgFootageBars; ++i) {
        footageSlots_[i] = 0;
        for (int s = 0; s < kOrgFoldbackSlots; ++s) {
            footageNote_[i][s] = 255;
            footageLevel_[i][s] = kOrgNoLevel;
        }
    }
    for (int j = 0; j < kOrgAttackBars; ++j) {
        attackSlots_[j] = 0;
        for (int s = 0; s < kOrgFoldbackSlots; ++s) {
            attackNote_[j][s] = 255;
            attackLevel_[j][s] = kOrgNoAttackLevel;
        }
    }
}

void VKORG_WLI_FOLDBACK_C::WheelOnByFootage(const KEYC_KON_PRM* key, uint8_t bar, uint8_t level)
{
    if (!key || bar >= kOrgFootageBars)
        return;
    uint8_t& used = footageSlots_[bar];
    for (int s = 0; s < used; ++s)
        if (footageNote_[bar][s] == key->note)
            return;
    if (used >= kOrgFoldbackSlots)
        return;
    footageNote_[bar][used] = key->note;
    footageLevel_[bar][used] = level;
    ++used;
    ++footageCount_;
}

bool VKORG_WLI_FOLDBACK_C::WheelOffByFootage(uint8_t note, uint8_t bar)
{
    if (bar >= kOrgFootageBars)
        return false;
    uint8_t& used = footageSlots_[bar];
    for (int s = 0; s < used; ++s) {
        if (footageNote_[bar][s] != note)
            continue;
        const int last = used - 1;
        footageNote_[bar][s] = footageNote_[bar][last];
        footageLevel_[bar][s] = footageLevel_[bar][last];
        footageNote_[bar][last] = 255;
        footageLevel_[bar][last] = kOrgNoLevel;
        --used;
        --footageCount_;
        return true;
    }
    return false;
}

void VKORG_WLI_FOLDBACK_C::WheelOnByAttack(const KEYC_KON_PRM* key, uint8_t bar, int16_t level)
{
    if (!key || bar >= kOrgAttackBars)
        return;
    uint8_t& used = attackSlots_[bar];
    for (int s = 0; s < used; ++s)
        if (attackNote_[bar][s] == key->note)
            return;
    if (used >= kOrgFoldbackSlots)
        return;
    attackNote_[bar][used] = key->note;
    attackLevel_[bar][used] = ClampAttack(level);
    ++used;
    ++attackCount_;
}

bool VKORG_WLI_FOLDBACK_C::WheelOffByAttack(uint8_t note, uint8_t bar)
{
    if (bar >= kOrgAttackBars)
        return false;
    uint8_t& used = attackSlots_[bar];
    for (int s = 0; s < used; ++s) {
        if (attackNote_[bar][s] != note)
            continue;
        const int last = used - 1;
        attackNote_[bar][s] = attackNote_[bar][last];
        attackLevel_[bar][s] = attackLevel_[bar][last];
        attackNote_[bar][last] = 255;
        attackLevel_[bar][last] = kOrgNoAttackLevel;
        --used;
        --attackCount_;
        return true;
    }
    return false;
}

uint8_t VKORG_WLI_FOLDBACK_C::GetWheelOnNote() const
{
    for (int i = 0; i < kOrgFootageBars; ++i)
        if (footageSlots_[i])
            return footageNote_[i][0];
    for (int j = 0; j < kOrgAttackBars; ++j)
        if (attackSlots_[j])
            return attackNote_[j][0];
    return 255;
}

bool VKORG_WLI_FOLDBACK_C::ChangeWheelOnAttackLevel(int16_t decay)
{
    bool changed = false;
    for (int j = 0; j < kOrgAttackBars; ++j) {
        for (int s = 0; s < attackSlots_[j]; ++s) {
            int16_t& l = attackLevel_[j][s];
            if (l < kOrgNoAttackLevel) {
                l = ClampAttack(l + decay);
                changed = true;
            }
        }
    }
    return changed;
}

uint8_t VKORG_WLI_FOLDBACK_C::GetFootageKeyOnNoteNum(uint8_t bar) const
{
    return bar < kOrgFootageBars ? footageNote_[bar][0] : 255;
}

int16_t VKORG_WLI_FOLDBACK_C::GetWheelOnAttackLevel(uint8_t bar, uint8_t note) const
{
    if (bar >= kOrgAttackBars)
        return kOrgNoAttackLevel;
    for (int s = 0; s < attackSlots_[bar]; ++s)
        if (attackNote_[bar][s] == note)
            return attackLevel_[bar][s];
    return kOrgNoAttackLevel;
}

uint8_t VKORG_WLI_FOLDBACK_C::GetWheelLvlByFootage() const
{
    return CombineAll(&footageLevel_[0][0], kOrgFootageBars * kOrgFoldbackSlots);
}

uint8_t VKORG_WLI_FOLDBACK_C::GetWheelLvlByAttack() const
{
    uint8_t q[kOrgAttackBars * kOrgFoldbackSlots];
    for (int j = 0; j < kOrgAttackBars; ++j)
        for (int s = 0; s < kOrgFoldbackSlots; ++s)
            q[j * kOrgFoldbackSlots + s] = static_cast<uint8_t>(attackLevel_[j][s] / 4);
    return CombineAll(q, kOrgAttackBars * kOrgFoldbackSlots);
}

} // namespace UTG
