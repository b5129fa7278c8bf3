/*
 * Tests the message formatter and the message table. TryFormatText fills %d and %s in order and
 * writes %% as a percent sign. It refuses any text whose specifiers differ from the arguments in
 * count or kind. FormatMsg uses a text set by SetMsgText only when that text fits the arguments,
 * and otherwise falls back to the English text.
 */
#include "core/Messages.h"

#include <gtest/gtest.h>

using namespace plotiva;

TEST(FormatText, ReplacesSpecifiersInOrder) {
  struct Case {
    const char* Format;
    std::initializer_list<TFormatArg> Args;
    const char* Expected;
  };
  const Case Cases[] = {
      {"Series Delete: ValueIndex %d out of bounds (0 to %d).", {3, 2},
       "Series Delete: ValueIndex 3 out of bounds (0 to 2)."},
      {"Zoom: %d %%", {150}, "Zoom: 150 %"},
      {"%s of %s", {"Page 1", "3"}, "Page 1 of 3"},
      {"Value %s", {2.5}, "Value 2.5"},
      {"100%%", {}, "100%"},
  };
  for (const Case& C : Cases) {
    QString Out;
    ASSERT_TRUE(TryFormatText(QString::fromUtf8(C.Format), C.Args, Out)) << C.Format;
    EXPECT_EQ(Out, QString::fromUtf8(C.Expected));
  }
}

TEST(FormatText, RefusesTextsThatDoNotFitTheArguments) {
  struct Case {
    const char* Format;
    std::initializer_list<TFormatArg> Args;
  };
  const Case Cases[] = {
      {"%d and %d", {1}},           // missing argument
      {"%d", {1, 2}},               // argument left over
      {"%d", {"text"}},             // %d meets text
      {"%x", {1}},                  // unknown specifier
      {"ends with %", {}},          // dangling percent
      {"%s %s %s %s", {"a", "b"}},  // a translation asking for more
  };
  for (const Case& C : Cases) {
    QString Out = QStringLiteral("unchanged");
    EXPECT_FALSE(TryFormatText(QString::fromUtf8(C.Format), C.Args, Out)) << C.Format;
  }
}

class MessageTable : public ::testing::Test {
protected:
  // Tests change the shared table, so TearDown restores English for the tests that follow.
  void TearDown() override { ResetMsgTexts(); }
};

TEST_F(MessageTable, TranslationReplacesTheTextAndResetRestoresEnglish) {
  SetMsgText(TMsg::ClassNotFound, QStringLiteral("Klasse %s nicht gefunden"));
  EXPECT_EQ(FormatMsg(TMsg::ClassNotFound, {"TFoo"}), QStringLiteral("Klasse TFoo nicht gefunden"));
  ResetMsgTexts();
  EXPECT_EQ(FormatMsg(TMsg::ClassNotFound, {"TFoo"}), QStringLiteral("Class TFoo not found"));
}

TEST_F(MessageTable, MismatchedTranslationFallsBackToEnglish) {
  // Each one misfits the single text argument: wrong kind, one specifier too many, an unknown
  // specifier, or none at all.
  const char* BadTranslations[] = {"Klasse %d nicht gefunden", "Klasse %s %s", "Klasse %n", "Klasse"};
  for (const char* Bad : BadTranslations) {
    SetMsgText(TMsg::ClassNotFound, QString::fromUtf8(Bad));
    // "Klasse" alone would leave the argument over: English as well.
    EXPECT_EQ(FormatMsg(TMsg::ClassNotFound, {"TFoo"}), QStringLiteral("Class TFoo not found")) << Bad;
  }
}
