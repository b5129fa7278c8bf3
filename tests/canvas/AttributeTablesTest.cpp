// Property tables of the drawing attributes: what each instance stores, and that
// Assign carries every published property.
#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "canvas/Gradient.h"
#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "canvas/Registration.h"
#include "canvas/Shadow.h"
#include "core/ClassRegistry.h"
#include "support/PropertyChecks.h"

#include <gtest/gtest.h>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// The twelve attribute classes the first two tests loop over. Each must be creatable by name once
// RegisterCanvasClasses has run.
const char* const AttributeClasses[] = {"TChartPen",    "TChartHiddenPen", "TDottedGrayPen",
                                        "TDarkGrayPen", "TWhitePen",       "TChartBrush",
                                        "TKelGradient", "TSubGradient",    "TKelFontGradient",
                                        "TKelShadow",   "TKelEmboss",      "TKelFont"};

} // namespace

// WrittenValues lists the properties that would be stored. A fresh object should list only values
// that differ from its own defaults.
TEST(AttributeTables, FreshInstancesStoreOnlyWhatDiffersFromTheirDefaults) {
  RegisterCanvasClasses();
  for (const char* Name : AttributeClasses) {
    const auto Object = TClassRegistry::Instance().Create(QString::fromLatin1(Name));
    ASSERT_TRUE(Object) << Name;
    // White pens always write Visible; everything else starts at its default.
    const QStringList Expected =
        QString::fromLatin1(Name) == "TWhitePen" ? QStringList{"Visible"} : QStringList{};
    EXPECT_EQ(WrittenValues(*Object), Expected) << Name;
  }
}

// The first check shows that ChangeEverything really moved Source away from a fresh Target, so the
// second check shows what Assign copied.
TEST(AttributeTables, AssignCarriesEveryPublishedProperty) {
  RegisterCanvasClasses();
  for (const char* Name : AttributeClasses) {
    const auto Source = TClassRegistry::Instance().Create(QString::fromLatin1(Name));
    const auto Target = TClassRegistry::Instance().Create(QString::fromLatin1(Name));
    ChangeEverything(*Source);
    EXPECT_FALSE(SameProperties(*Source, *Target)) << Name;
    Target->Assign(*Source);
    EXPECT_TRUE(SameProperties(*Source, *Target)) << Name;
  }
}

// Written is compared as an ordered list, so each entry follows the order WrittenValues gives, not
// the alphabet.
TEST(AttributeTables, InstanceDefaultsDecideStoring) {
  struct Case {
    const char* Name;
    std::function<std::unique_ptr<TPersistent>()> Make;
    QStringList Written;
  };
  const Case Cases[] = {
      // Grey pens: a grey colour is their default, black is not.
      {"dotted grey pen in black",
       [] {
         auto P = std::make_unique<TDottedGrayPen>();
         P->SetColor(clBlack);
         return P;
       },
       {"Color"}},
      {"dotted grey pen made solid",
       [] {
         auto P = std::make_unique<TDottedGrayPen>();
         P->SetStyle(TPenStyle::psSolid);
         return P;
       },
       {"Style"}},
      {"hidden pen shown",
       [] {
         auto P = std::make_unique<TChartHiddenPen>();
         P->Show();
         return P;
       },
       {"Visible"}},
      {"chart pen hidden, flat, bevelled",
       [] {
         auto P = std::make_unique<TChartPen>();
         P->Hide();
         P->SetEndStyle(TPenEndStyle::esFlat);
         P->SetJoinStyle(TPenJoinStyle::jsBevel);
         return P;
       },
       {"EndStyle", "JoinStyle", "Visible"}},
      {"chart pen with other end default",
       [] {
         auto P = std::make_unique<TChartPen>();
         // Changing only the default leaves EndStyle at its old value, which now differs from the
         // default and is written.
         P->DefaultEnd = TPenEndStyle::esFlat; // esRound now differs
         return P;
       },
       {"EndStyle"}},
      {"brush with a colour",
       [] {
         auto B = std::make_unique<TChartBrush>();
         B->SetColor(clRed);
         B->SetBackColor(clBlue);
         return B;
       },
       {"Color", "BackColor"}},
      {"gradient with owner colours",
       [] {
         auto G = std::make_unique<TKelGradient>();
         // The Init calls set both the value and its default, so nothing differs and nothing is
         // written.
         G->InitColors(clRed, clBlue);
         G->InitDirection(TGradientDirection::gdLeftRight);
         G->InitVisible(true);
         return G;
       },
       {}},
      {"gradient back at the class colours after owner defaults",
       [] {
         auto G = std::make_unique<TKelGradient>();
         G->InitColors(clRed, clBlue);
         // InitColors made red the start default. Setting white is therefore written even though
         // the name says the class colour is back.
         G->SetStartColor(clWhite);
         G->SetMidColor(clGreen);
         return G;
       },
       {"MidColor", "StartColor"}},
      {"shadow with owner defaults",
       [] {
         auto S = std::make_unique<TKelShadow>();
         // SetDefaults sets values and defaults together. SetSize(0) then changes both sizes away
         // from the default of 3, so HorizSize and VertSize are written.
         S->SetDefaults(false, clBlack, 3);
         return S;
       },
       {}},
      {"shadow with owner defaults, then changed",
       [] {
         auto S = std::make_unique<TKelShadow>();
         S->SetDefaults(false, clBlack, 3);
         S->SetSize(0);
         S->SetVisible(true);
         return S;
       },
       {"HorizSize", "VertSize", "Visible"}},
      {"emboss shown",
       [] {
         auto E = std::make_unique<TKelEmboss>();
         E->SetVisible(true);
         return E;
       },
       {"Visible"}},
      {"font with other instance colour",
       [] {
         auto F = std::make_unique<TKelFont>();
         // The Init calls move the font's defaults along with its values, so only Depth is
         // written.
         F->InitDefaultColor(clNavy);
         F->InitDefaultStyle(fsBold);
         F->SetDepth(2);
         return F;
       },
       {"Depth"}},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(WrittenValues(*C.Make()), C.Written) << C.Name;
}

// Assign has to read the source's effects without creating them. The Existing accessors show which
// effect objects really exist.
TEST(AttributeTables, CopyingNeverMakesEffectObjectsOnTheSource) {
  TKelFont Source;
  TKelFont Target;
  Target.Shadow()->SetSize(4);
  Target.Gradient()->SetVisible(true);
  Target.OutLine()->Show();
  Target.Assign(Source);
  EXPECT_EQ(Source.ExistingShadow(), nullptr);
  EXPECT_EQ(Source.ExistingEmboss(), nullptr);
  EXPECT_EQ(Source.ExistingGradient(), nullptr);
  EXPECT_EQ(Source.ExistingOutLine(), nullptr);
  EXPECT_EQ(Source.ExistingPicture(), nullptr);
  // The target's effects are back at what a fresh effect object holds.
  EXPECT_EQ(Target.Shadow()->Size(), 0);
  EXPECT_FALSE(Target.Gradient()->Visible());
  EXPECT_FALSE(Target.OutLine()->Visible());

  TChartBrush BrushSource, BrushTarget;
  BrushTarget.Gradient()->SetVisible(true);
  BrushTarget.Assign(BrushSource);
  EXPECT_EQ(BrushSource.ExistingGradient(), nullptr);
  EXPECT_EQ(BrushSource.ExistingImage(), nullptr);
  // A brush gradient is freed when the source has none. The font's effects above are only reset,
  // since Target.Shadow() would make a new one if asked.
  EXPECT_EQ(BrushTarget.ExistingGradient(), nullptr); // freed: the source has none

  // The table-driven copy does not make them either.
  TKelFont Copy;
  // AssignPublishedProperties leaves the source's missing shadow missing, as Assign does.
  AssignPublishedProperties(Copy, Source);
  EXPECT_EQ(Source.ExistingShadow(), nullptr);
}

TEST(AttributeTables, EffectObjectsAreMadeOnFirstReadAndFreedByNull) {
  int Changes = 0;
  TKelFont Font([&](TGraphicsObject&) { ++Changes; });
  // Effect objects are made on first read, and making one does not count as a change.
  EXPECT_EQ(Font.ExistingEmboss(), nullptr);
  EXPECT_FALSE(Font.Emboss()->Visible()); // embosses start hidden
  EXPECT_FALSE(Font.OutLine()->Visible());
  EXPECT_EQ(Changes, 0);
  // Each change to an effect goes to the font's callback once, so three changes give 3.
  Font.Shadow()->SetHorizSize(2); // effects tell the font's owner
  Font.Gradient()->SetStartColor(clRed);
  Font.OutLine()->SetColor(clRed);
  EXPECT_EQ(Changes, 3);
  // Setting a null shadow frees it and notifies once. Doing it again when there is no shadow does
  // nothing.
  Font.SetShadow(nullptr);
  EXPECT_EQ(Font.ExistingShadow(), nullptr);
  EXPECT_EQ(Changes, 4);
  Font.SetShadow(nullptr);
  EXPECT_EQ(Changes, 4);
  TKelShadow Wide;
  Wide.SetSize(6);
  // The font's shadow takes Wide's sizes, as VertSize 6 shows.
  Font.SetShadow(&Wide);
  EXPECT_EQ(Font.Shadow()->VertSize(), 6);
}

// One Assign raises one notification, however many properties it copies.
TEST(AttributeTables, FontAssignNotifiesOnce) {
  TKelFont Source;
  Source.SetInterCharSize(2);
  Source.SetSize(14);
  Source.Shadow()->SetSize(3);
  Source.Emboss()->SetColor(clRed);
  int Changes = 0;
  TKelFont Target([&](TGraphicsObject&) { ++Changes; });
  Target.Assign(Source);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Target.InterCharSize(), 2);
  EXPECT_EQ(Target.Size(), 14);
  EXPECT_EQ(Target.Shadow()->Size(), 3);
  // A second Assign with values already equal raises no notification.
  Target.Assign(Source);
  EXPECT_EQ(Changes, 1);
}

TEST(AttributeTables, BrushDefaultsAndClear) {
  int Changes = 0;
  TChartBrush Brush([&](TGraphicsObject&) { ++Changes; });
  EXPECT_EQ(Brush.Color(), clAutoColor);
  EXPECT_EQ(Brush.BackColor(), clNone);
  EXPECT_EQ(Brush.Style(), TBrushStyle::bsSolid);
  // Turning on the gradient and setting an image each notify once.
  Brush.Gradient()->SetVisible(true);
  Brush.Image()->SetGraphic(QImage(2, 2, QImage::Format_RGB32));
  EXPECT_EQ(Changes, 2);
  // Clear switches the style to bsClear, frees the gradient and the image, and notifies once. A
  // second Clear on a cleared brush notifies nothing.
  Brush.Clear();
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Brush.Style(), TBrushStyle::bsClear);
  EXPECT_EQ(Brush.ExistingGradient(), nullptr);
  EXPECT_EQ(Brush.ExistingImage(), nullptr);
  Brush.Clear();
  EXPECT_EQ(Changes, 3);
}

TEST(AttributeTables, ShadowSizesAndLimits) {
  TKelShadow Shadow;
  Shadow.SetSize(5);
  EXPECT_EQ(Shadow.HorizSize(), 5);
  EXPECT_EQ(Shadow.VertSize(), 5);
  // A negative size is reported by its magnitude: Size gives 7 here while VertSize is still 5, and
  // 9 after VertSize is set to 9.
  Shadow.SetHorizSize(-7);
  EXPECT_EQ(Shadow.Size(), 7);
  Shadow.SetVertSize(9);
  EXPECT_EQ(Shadow.Size(), 9);
  struct Case {
    int Value, Transparency, BlurSize;
  };
  // Transparency is held to 0..100. Blur size is raised to 0 from below but has no upper limit:
  // 101 stays 101.
  for (const Case& C : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{40, 40, 40}, Case{100, 100, 100},
                        Case{101, 100, 101}}) {
    Shadow.SetTransparency(C.Value);
    Shadow.SetBlurSize(C.Value);
    EXPECT_EQ(Shadow.Transparency(), C.Transparency) << C.Value;
    EXPECT_EQ(Shadow.BlurSize(), C.BlurSize) << C.Value;
  }
}
