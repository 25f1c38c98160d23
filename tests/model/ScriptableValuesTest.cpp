/*
 * Checks how a scriptable value keeps a script's proposal apart from the actual value until it is
 * saved or dropped. SetValueByMode stores the proposal, HasScriptValue tells whether it differs
 * from the value, and the save methods commit it. A commit also raises the owner's flag if
 * blnDirty links to one.
 */
#include "model/ScriptableValues.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Owner {
    bool Refresh_Prm = false;
    TScriptableInteger value;
    // The pointer leads into this same object, so an Owner must not be copied: the copy would mark
    // the original.
    Owner() { value.blnDirty = &Refresh_Prm; }
};

TEST(ScriptableValue, ProposalLeavesValueAndOwnerUntouched)
{
    Owner o;
    o.value.SetValue(5);
    o.Refresh_Prm = false;
    o.value.SetValueByMode(TScriptableValueMode::svmScriptValue, 9);
    EXPECT_EQ(o.value.loiValue, 5);
    EXPECT_FALSE(o.Refresh_Prm);
    EXPECT_TRUE(o.value.HasScriptValue());
    // Proposing the current value again leaves nothing pending.
    o.value.SetValueByMode(TScriptableValueMode::svmScriptValue, 5);
    EXPECT_FALSE(o.value.HasScriptValue());
}

TEST(ScriptableValue, TrySaveCommitsOrRestores)
{
    Owner o;
    o.value.SetValue(1);
    o.Refresh_Prm = false;
    o.value.SetValueByMode(TScriptableValueMode::svmScriptValue, 2);
    o.value.TrySaveScriptValue(true, false);
    EXPECT_EQ(o.value.loiValue, 2);
    EXPECT_TRUE(o.Refresh_Prm);
    EXPECT_FALSE(o.value.IsModified);

    o.Refresh_Prm = false;
    o.value.SetValueByMode(TScriptableValueMode::svmScriptValue, 3);
    // The proposal is dropped and ScriptValue returns to 2. Nothing was committed, so the second
    // argument marks nothing.
    o.value.TrySaveScriptValue(false, true);
    EXPECT_EQ(o.value.loiValue, 2);
    EXPECT_EQ(o.value.ScriptValue, 2);
    EXPECT_FALSE(o.Refresh_Prm);
    EXPECT_FALSE(o.value.IsModified);

    o.value.SetValueByMode(TScriptableValueMode::svmScriptValue, 4);
    o.value.SaveScriptValue(true);
    EXPECT_TRUE(o.value.IsModified);
}

TEST(ScriptableValue, SaveWithNothingPendingMarksNothing)
{
    Owner o;
    o.value.SetValue(7);
    o.Refresh_Prm = false;
    o.value.SaveScriptValue(true);
    EXPECT_FALSE(o.Refresh_Prm);
    EXPECT_FALSE(o.value.IsModified);
}

TEST(ScriptableValue, UnlinkedValueSetsWithoutMarking)
{
    TScriptableString text;
    text.SetValue(QStringLiteral("Hz"));
    text.SetValueByMode(TScriptableValueMode::svmScriptValue, QStringLiteral("%"));
    text.SaveScriptValue(false);
    EXPECT_EQ(text.strValue, QStringLiteral("%"));
}

TEST(ScriptableValue, NotANumberProposalIsPending)
{
    TScriptableFloat f;
    f.SetValue(1.5);
    EXPECT_FALSE(f.HasScriptValue());
    // NaN is unequal to every number, so it differs from 1.5 and counts as pending.
    f.SetValueByMode(TScriptableValueMode::svmScriptValue, std::nan(""));
    EXPECT_TRUE(f.HasScriptValue());
    EXPECT_EQ(f.GetValueByMode(TScriptableValueMode::svmValue), 1.5);
}

} // namespace
