// The insertion-effect category and type parameters: building over a stored
// effect, switching categories, the type's writes and the three lists.

#include "application/parameters/VsfEffectTraits.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Application;
using namespace Application::VsfParameterTraits;
using Application::VoiceTraits::Factory::ParameterFactory;

namespace {

struct Effect {
    VSF::UVF_EFFECT_SET set;
    std::vector<EffectPair> heard;
    EffectTypeCallback callback = [this](const EffectPair &pair) { heard.push_back(pair); };
    std::shared_ptr<ParameterFacade> type;
    std::shared_ptr<ParameterFacade> category;

    Effect(int storedCategory, int storedType, EffectPair stored)
    {
        set.dspCategory = storedCategory;
        set.dspType = storedType;
        set.insertionEffectCopy.typeMsb = stored.first;
        set.insertionEffectCopy.typeLsb = stored.second;
    }

    template <typename C>
    void build()
    {
        type = ParameterFactory<EffectTypeThru>("Type")(set, callback);
        category = ParameterFactory<C>(type, "Category")(set, callback);
    }

    EffectPair stored() const { return {set.insertionEffectCopy.typeMsb, set.insertionEffectCopy.typeLsb}; }
};

} // namespace

TEST(EffectParameters, BuildingKeepsTheStoredEffectAndShowsItsCategory)
{
    struct Case {
        const char *what;
        int list;  // 0 default, 1 fifth Corvik, 2 Arvena
        int storedCategory, storedType;
        EffectPair stored;
        int category;
        const char *categoryText;
        int row;
        const char *typeText;
    };
    const std::vector<Case> cases = {
        {"pair of a reverb row", 0, 0, 1, {1, 16}, 0, "Reverb", 1, "Hall2"},
        {"pair of another category than stored", 0, 0, 5, {76, 16}, 3, "Eq/Enhancer", 0, "Eq Disco"},
        {"through pair", 0, 4, 0, {64, 0}, 17, "(Thru)", 0, "Thru"},
        {"pair of no row: stored category, row 0", 0, 5, 3, {124, 4}, 5, "Delay", 0, "Delay LCR1"},
        {"pair of no row, stored category out of the list", 0, 40, 3, {42, 99}, 17, "(Thru)", 0, "Thru"},
        {"fifth Corvik legacy row", 1, 0, 0, {98, 22}, 2, "Legacy", 71, "V_DIST WARM"},
        {"fifth Corvik pair of no row", 1, 3, 2, {76, 18 + 100}, 3, "EQ & Comp", 0, "HLX COMP"},
        {"Arvena distortion row", 2, 0, 0, {75, 29}, 2, "Distortion", 56, "Stereo Amp Sim Solid"},
        {"Arvena misc row", 2, 7, 9, {76, 34}, 5, "Misc.", 3, "Presence Crispy Thin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Effect effect(c.storedCategory, c.storedType, c.stored);
        if (c.list == 0)
            effect.build<EffectCategory>();
        else if (c.list == 1)
            effect.build<Cv5EffectCategory>();
        else
            effect.build<ArvenaEffectCategory>();
        // Nothing of the stored effect changes.
        EXPECT_EQ(effect.set.dspCategory, c.storedCategory);
        EXPECT_EQ(effect.set.dspType, c.storedType);
        EXPECT_EQ(effect.stored(), c.stored);
        // The observers hear the stored pair, once.
        EXPECT_EQ(effect.heard, std::vector<EffectPair>{c.stored});
        EXPECT_EQ(effect.category->name(), QStringLiteral("Category"));
        EXPECT_EQ(effect.category->value(), c.category);
        EXPECT_EQ(effect.category->text(), QString::fromLatin1(c.categoryText));
        EXPECT_EQ(effect.type->name(), QString::fromLatin1(c.categoryText));
        EXPECT_EQ(effect.type->value(), c.row);
        EXPECT_EQ(effect.type->text(), QString::fromLatin1(c.typeText));
    }
}

TEST(EffectParameters, ChangingTheCategorySelectsItsFirstType)
{
    Effect effect(0, 0, {1, 0});
    effect.build<EffectCategory>();
    effect.heard.clear();
    int resets = 0, constResets = 0;
    QObject::connect(effect.type.get(), qOverload<IParameterFacade &>(&IParameterFacade::reset),
                     [&resets](IParameterFacade &) { ++resets; });
    QObject::connect(effect.type.get(), qOverload<const IParameterFacade &>(&IParameterFacade::reset),
                     [&constResets](const IParameterFacade &) { ++constResets; });
    QSignalSpy categoryChanged(effect.category.get(), &IParameterFacade::valueChanged);

    effect.category->setValue(3);

    EXPECT_EQ(effect.type->name(), QStringLiteral("Eq/Enhancer"));
    EXPECT_EQ(effect.type->min(), 0);
    EXPECT_EQ(effect.type->max(), 6);
    EXPECT_EQ(effect.type->text(), QStringLiteral("Eq Disco"));
    EXPECT_EQ(effect.set.dspType, 0);
    EXPECT_EQ(effect.stored(), EffectPair(76, 16));
    EXPECT_EQ(effect.heard, std::vector<EffectPair>{EffectPair(76, 16)});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(constResets, 1);
    EXPECT_EQ(effect.set.dspCategory, 3);
    EXPECT_EQ(categoryChanged.count(), 1);

    // The category it already has changes nothing and sends nothing.
    effect.type->setValue(4);
    effect.heard.clear();
    effect.category->setValue(3);
    EXPECT_TRUE(effect.heard.empty());
    EXPECT_EQ(effect.type->value(), 4);
    EXPECT_EQ(resets, 1);
}

TEST(EffectParameters, TheTypeWritesOnEverySet)
{
    Effect effect(0, 0, {1, 0});
    effect.build<EffectCategory>();
    effect.heard.clear();
    effect.type->setValue(2);
    effect.type->setValue(2);
    EXPECT_EQ(effect.heard, (std::vector<EffectPair>{{1, 17}, {1, 17}}));
    EXPECT_EQ(effect.set.dspType, 2);

    // Clamped to the table; texts by exact name.
    effect.type->setValue(500);
    EXPECT_EQ(effect.type->value(), 28);
    EXPECT_EQ(effect.stored(), EffectPair(19, 0));
    effect.type->setText(QStringLiteral("Room3"));
    EXPECT_EQ(effect.type->value(), 9);
    effect.type->setText(QStringLiteral("room3"));
    EXPECT_EQ(effect.type->value(), 0);
    EXPECT_EQ(effect.type->toString(-4), QStringLiteral("Hall1"));

    // A pair written by other means shows when it is in the table.
    effect.set.insertionEffectCopy.typeMsb = 4;
    effect.set.insertionEffectCopy.typeLsb = 7;
    EXPECT_EQ(effect.type->text(), QStringLiteral("GM Plate"));

    // setDefault of the type is row 0 of the present table.
    effect.heard.clear();
    effect.type->setDefault();
    EXPECT_EQ(effect.heard, std::vector<EffectPair>{EffectPair(1, 0)});
}

TEST(EffectParameters, ListsTextsAndTheThroughCategory)
{
    Effect cv5(0, 0, {1, 0});
    cv5.build<Cv5EffectCategory>();
    EXPECT_EQ(cv5.category->max(), 6);
    EXPECT_EQ(cv5.category->init(), 6);
    cv5.category->setValue(9);
    EXPECT_EQ(cv5.category->value(), 6);
    EXPECT_EQ(cv5.type->name(), QStringLiteral("Thru"));
    EXPECT_EQ(cv5.type->min(), 0);
    EXPECT_EQ(cv5.type->max(), 0);
    EXPECT_EQ(cv5.stored(), EffectPair(64, 0));
    EXPECT_EQ(cv5.type->toString(5), QStringLiteral("THRU"));
    EXPECT_EQ(cv5.set.dspCategory, 6);

    Effect standard(0, 0, {1, 0});
    standard.build<EffectCategory>();
    EXPECT_EQ(standard.category->init(), 17);
    standard.category->setText(QStringLiteral("Chorus"));
    EXPECT_EQ(standard.category->value(), 1);
    EXPECT_EQ(standard.type->text(), QStringLiteral("Chorus1"));
    standard.category->setText(QStringLiteral("chorus"));
    EXPECT_EQ(standard.category->value(), 0);
    // setDefault selects the through category and writes the through pair.
    standard.category->setDefault();
    EXPECT_EQ(standard.category->text(), QStringLiteral("(Thru)"));
    EXPECT_EQ(standard.stored(), EffectPair(64, 0));
    EXPECT_EQ(standard.type->toString(5), QStringLiteral("Thru"));

    Effect arvena(0, 0, {1, 0});
    arvena.build<ArvenaEffectCategory>();
    EXPECT_EQ(arvena.category->toString(99), QStringLiteral("Thru"));
    arvena.category->setValue(7);
    EXPECT_EQ(arvena.type->toString(5), QStringLiteral("Through"));
    arvena.category->setText(QStringLiteral("Misc."));
    EXPECT_EQ(arvena.type->max(), 9);
    EXPECT_EQ(arvena.type->text(), QStringLiteral("Damper Resonance"));
}

TEST(EffectParameters, TypeWithoutCategoryWritesNothingWhenMade)
{
    VSF::UVF_EFFECT_SET set;
    set.insertionEffectCopy.typeMsb = 1;
    set.insertionEffectCopy.typeLsb = 16;
    set.dspType = 7;
    EffectTypeCallback quiet = [](const EffectPair &) {};
    const auto type = ParameterFactory<EffectTypeThru>("Type")(set, quiet);
    EXPECT_EQ(type->name(), QStringLiteral("Type"));
    EXPECT_EQ(set.dspType, 7);
    EXPECT_EQ(set.insertionEffectCopy.typeLsb, 16);
    EXPECT_EQ(type->text(), QStringLiteral("Thru"));
}

TEST(EffectParameters, VariationValue)
{
    int variation = 5;
    const auto value = ParameterFactory<BasicIntMidiValueTraits<0, 0, 16383>>("Value")(variation, nullptr);
    EXPECT_EQ(value->max(), 16383);
    value->setValue(20000);
    EXPECT_EQ(variation, 16383);
    value->setText(QStringLiteral("300x"));
    EXPECT_EQ(variation, 300);
    EXPECT_EQ(value->toString(-3), QStringLiteral("0"));
}
