/*
 * Exercises the published-property tables built with TClassBuilder. Small test classes declare
 * properties with getters, setters and defaults. The tests check the order of inherited
 * properties, which properties ShouldWrite accepts, dotted path access, and type checks on
 * incoming values. They also check Assign and ResetPublishedProperties working through the tables,
 * and creation by name through TClassRegistry. TTestGlow covers copies done by its table alone,
 * with change notices and with parts made on first read.
 */
#include "core/ClassRegistry.h"
#include "core/Component.h"
#include "core/Exceptions.h"
#include "core/LazyPart.h"
#include "core/Types.h"

#include <gtest/gtest.h>
#include <memory>

using namespace plotiva;

namespace {

enum class TShade { shLight, shMedium, shDark };
// Names the values in order, so index 0 is shLight; a written index must fall within these three.
const TEnumInfo ShadeInfo{QStringLiteral("TShade"), {"shLight", "shMedium", "shDark"}};
// Gives three set members, one per bit, so only bits 0 to 2 are valid and 0b1000 is refused.
const TEnumInfo CornerInfo{QStringLiteral("TCorners"), {"coTopLeft", "coTopRight", "coBottomLeft"}};

// A nested attribute object, created on first read.
class TTestPen : public TPersistent {
  KEL_CLASS_INFO()
public:
  int Width() const { return FWidth; }
  void SetWidth(int V) { FWidth = V; }
  TColor Color() const { return FColor; }
  void SetColor(TColor V) { FColor = V; }
  // Copies through the published table, so only properties the source also has are taken.
  void Assign(const TPersistent& Source) override { AssignPublishedProperties(*this, Source); }

private:
  int FWidth = 1;
  TColor FColor = clBlack;
};

// The declared defaults equal the field initialisers, so a fresh pen writes nothing. Creatable
// lets the registry build it by name.
const TClassInfo& TTestPen::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TTestPen>("TTestPen", &TPersistent::StaticClassInfo())
                                     .Integer("Width", &TTestPen::Width, &TTestPen::SetWidth, 1)
                                     .Color("Color", &TTestPen::Color, &TTestPen::SetColor, clBlack)
                                     .Creatable()
                                     .Build();
  return Info;
}

// A base shape whose Visible default depends on the instance.
class TTestShape : public TComponent {
  KEL_CLASS_INFO()
public:
  explicit TTestShape(TComponent* Owner = nullptr, bool DefaultVisible = true)
      : TComponent(Owner), FDefaultVisible(DefaultVisible), FVisible(DefaultVisible) {}
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  bool DefaultVisible() const { return FDefaultVisible; }
  int Size() const { return FSize; }
  void SetSize(int V) { FSize = V; }
  // Creates the pen on first call; code that must not create it uses ExistingPen.
  TTestPen* Pen() {
    if (!FPen) FPen = std::make_unique<TTestPen>();
    return FPen.get();
  }
  const TTestPen* ExistingPen() const { return FPen.get(); }
  // Copies the given pen's values into this shape's own pen rather than taking the given object
  // over.
  void SetPen(TTestPen* V) { Pen()->Assign(*V); }
  void Assign(const TPersistent& Source) override { AssignPublishedProperties(*this, Source); }

private:
  // Per-instance default for Visible, read through DefaultFrom when deciding whether Visible is
  // written or reset.
  bool FDefaultVisible;
  bool FVisible;
  int FSize = 3;
  std::unique_ptr<TTestPen> FPen;
};

const TClassInfo& TTestShape::StaticClassInfo() {
  // DefaultFrom replaces the declared true with each instance's DefaultVisible. ExistsWhen and
  // Stored keep Pen unwritten, and copies from keep it uncreated, until someone reads it.
  static const TClassInfo Info =
      TClassBuilder<TTestShape>("TTestShape", &TComponent::StaticClassInfo())
          .Boolean("Visible", &TTestShape::Visible, &TTestShape::SetVisible, true)
          .DefaultFrom(&TTestShape::DefaultVisible)
          .Integer("Size", &TTestShape::Size, &TTestShape::SetSize, 3)
          .Object<TTestPen>("Pen", &TTestShape::Pen, &TTestShape::SetPen)
          .ExistsWhen(&TTestShape::ExistingPen)
          .Stored([](const TTestShape& S) { return S.ExistingPen() != nullptr; })
          .Creatable()
          .Build();
  return Info;
}

// A derived class adding its own properties after the base's.
class TTestMarker : public TTestShape {
  KEL_CLASS_INFO()
public:
  using TTestShape::TTestShape;
  TShade Shade() const { return FShade; }
  void SetShade(TShade V) { FShade = V; }
  std::uint32_t Corners() const { return FCorners; }
  void SetCorners(std::uint32_t V) { FCorners = V; }
  double Angle() const { return FAngle; }
  void SetAngle(double V) { FAngle = V; }
  QString Text() const { return FText; }
  void SetText(const QString& V) { FText = V; }
  TTestShape* Partner() const { return FPartner.Get(); }
  void SetPartner(TTestShape* V) { FPartner = V; }

private:
  TShade FShade = TShade::shMedium;
  std::uint32_t FCorners = 0;
  double FAngle = 0;
  QString FText;
  // A TComponentRef, so the partner link turns null when the partner is destroyed.
  TComponentRef<TTestShape> FPartner;
};

const TClassInfo& TTestMarker::StaticClassInfo() {
  // The builder starts from TTestShape's table, so these five follow Name, Visible, Size and Pen.
  // Angle, Text and Partner get no default here, yet a zero angle, an empty text and no partner
  // are not written.
  static const TClassInfo Info =
      TClassBuilder<TTestMarker>("TTestMarker", &TTestShape::StaticClassInfo())
          .Enumeration("Shade", &TTestMarker::Shade, &TTestMarker::SetShade, ShadeInfo, TShade::shMedium)
          .SetOf("Corners", &TTestMarker::Corners, &TTestMarker::SetCorners, CornerInfo, 0)
          .Float("Angle", &TTestMarker::Angle, &TTestMarker::SetAngle)
          .String("Text", &TTestMarker::Text, &TTestMarker::SetText)
          .Reference<TTestShape>("Partner", &TTestMarker::Partner, &TTestMarker::SetPartner)
          .Creatable()
          .Build();
  return Info;
}

// An attribute object that tells its owner about changes and is copied by its
// table alone: a plain value, one that copies leave out, and two parts made on
// first read, one freed and one reset when the source has none.
class TTestGlow : public TChangeNotifier {
  KEL_CLASS_INFO()
public:
  // Each lazy part gets a factory that makes a fresh pen when the part is first read.
  explicit TTestGlow(std::function<void()> OnChange = {})
      : FHalo([] { return std::make_unique<TTestPen>(); }),
        FCore([] { return std::make_unique<TTestPen>(); }), FOnChange(std::move(OnChange)) {}
  int Size() const { return FSize; }
  void SetSize(int V) { SetField(FSize, V); }
  int Local() const { return FLocal; }
  void SetLocal(int V) { SetField(FLocal, V); }
  TTestPen* Halo() { return FHalo.Get(); }
  TTestPen* ExistingHalo() const { return FHalo.Existing(); }
  void SetHalo(TTestPen* V) {
    // Changed runs only when Set reports a change; the test's repeated identical Assign expects no
    // notice.
    if (FHalo.Set(V)) Changed();
  }
  TTestPen* Core() { return FCore.Get(); }
  TTestPen* ExistingCore() const { return FCore.Existing(); }
  void SetCore(TTestPen* V) {
    if (FCore.Set(V)) Changed();
  }

protected:
  // Only a glow built with a callback reports changes; the test's Source has none.
  void SendChange() override {
    if (FOnChange) FOnChange();
  }

private:
  int FSize = 1;
  int FLocal = 0;
  TLazyPart<TTestPen> FHalo;
  TLazyPart<TTestPen> FCore;
  std::function<void()> FOnChange;
};

// CopyRoot makes this table the whole copy, and NotCopied leaves Local out. If the source has no
// part, Halo (TMissingPart::Free) frees the target's part. In the same case Core (Reset) keeps the
// target's part but gives it a fresh part's values.
const TClassInfo& TTestGlow::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TTestGlow>("TTestGlow", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Integer("Size", &TTestGlow::Size, &TTestGlow::SetSize, 1)
          .Integer("Local", &TTestGlow::Local, &TTestGlow::SetLocal, 0)
          .NotCopied()
          .Object<TTestPen>("Halo", &TTestGlow::Halo, &TTestGlow::SetHalo)
          .ExistsWhen(&TTestGlow::ExistingHalo, TMissingPart::Free)
          .Object<TTestPen>("Core", &TTestGlow::Core, &TTestGlow::SetCore)
          .ExistsWhen(&TTestGlow::ExistingCore, TMissingPart::Reset)
          .Creatable()
          .Build();
  return Info;
}

// Every property in the class table, inherited ones first, as the ordering test compares them.
QStringList NamesOf(const TClassInfo& Class) {
  QStringList Names;
  for (const TPropInfo* P : Class.Properties()) Names << P->Name;
  return Names;
}

// Keeps only the properties whose ShouldWrite accepts this particular object.
QStringList WrittenNames(const TPersistent& Object) {
  QStringList Names;
  for (const TPropInfo* P : Object.ClassInfo().Properties())
    if (P->ShouldWrite(Object)) Names << P->Name;
  return Names;
}

} // namespace

TEST(PropertyTable, ListsBasePropertiesFirstInDeclarationOrder) {
  // Name comes from TComponent, then TTestShape's three, then TTestMarker's own, each in
  // declaration order.
  EXPECT_EQ(NamesOf(TTestMarker::StaticClassInfo()),
            QStringList({"Name", "Visible", "Size", "Pen", "Shade", "Corners", "Angle", "Text", "Partner"}));
  // The lookup ignores case but returns the declared spelling.
  EXPECT_EQ(TTestMarker::StaticClassInfo().FindProperty(QStringLiteral("sHaDe"))->Name, QStringLiteral("Shade"));
  EXPECT_EQ(TTestMarker::StaticClassInfo().FindProperty(QStringLiteral("Missing")), nullptr);
}

TEST(PropertyTable, StoredFollowsDefaultsAndPerInstanceDefaults) {
  TTestMarker Fresh;
  // A fresh marker matches every default and has no pen yet, so nothing is written; on failure the
  // joined names show what was.
  EXPECT_TRUE(WrittenNames(Fresh).isEmpty()) << WrittenNames(Fresh).join(u',').toStdString();

  // An instance whose default is hidden: hidden is not written, shown is.
  TTestMarker HiddenByDefault(nullptr, false);
  // This instance's default is false, so a false Visible is not written even though the declared
  // default is true.
  EXPECT_FALSE(HiddenByDefault.ClassInfo().FindProperty(QStringLiteral("Visible"))->ShouldWrite(HiddenByDefault));
  HiddenByDefault.SetVisible(true);
  EXPECT_EQ(WrittenNames(HiddenByDefault), QStringList({"Visible"}));

  TTestMarker Changed;
  Changed.SetSize(5);
  Changed.SetShade(TShade::shDark);
  Changed.SetCorners(0b101);
  Changed.SetAngle(12.5);
  Changed.SetText(QStringLiteral("x"));
  Changed.SetVisible(false);
  // Pen is missing because nothing has read it yet; the order follows the table.
  EXPECT_EQ(WrittenNames(Changed), QStringList({"Visible", "Size", "Shade", "Corners", "Angle", "Text"}));

  // The nested pen is not stored (nor created) until somebody reads it.
  EXPECT_EQ(Changed.ExistingPen(), nullptr);
  // Reading Pen creates it, and from then on Pen is written, holding only the changed Width.
  Changed.Pen()->SetWidth(2);
  EXPECT_TRUE(WrittenNames(Changed).contains(QStringLiteral("Pen")));
  EXPECT_EQ(WrittenNames(*Changed.Pen()), QStringList({"Width"}));
}

TEST(PropertyTable, DottedPathsReachNestedProperties) {
  TTestMarker M;
  // Colours travel through TPropValue as 64-bit integers.
  WritePropertyPath(M, QStringLiteral("Pen.Color"), std::int64_t(clRed));
  EXPECT_EQ(M.Pen()->Color(), clRed);
  // Each segment of the path is matched ignoring case.
  EXPECT_EQ(ReadPropertyPath(M, QStringLiteral("pen.color")), TPropValue(std::int64_t(clRed)));
  EXPECT_THROW(ReadPropertyPath(M, QStringLiteral("Pen.Missing")), EPropertyError);
  // Size is an integer, so no path can continue past it.
  EXPECT_THROW(ReadPropertyPath(M, QStringLiteral("Size.Width")), EPropertyError);
  try {
    WritePropertyPath(M, QStringLiteral("Brush.Color"), std::int64_t(0));
    FAIL();
  } catch (const EPropertyError& E) {
    // The message quotes the whole path as given.
    EXPECT_EQ(E.Message(), QStringLiteral("Property Brush.Color does not exist"));
  }
}

// Lines of text held as a list.
class TTestNote : public TPersistent {
  KEL_CLASS_INFO()
public:
  const QStringList& Lines() const { return FLines; }
  void SetLines(const QStringList& V) { FLines = V; }

private:
  QStringList FLines;
};

const TClassInfo& TTestNote::StaticClassInfo() {
  static const TClassInfo Info = TClassBuilder<TTestNote>("TTestNote", &TPersistent::StaticClassInfo())
                                     .Strings("Lines", &TTestNote::Lines, &TTestNote::SetLines)
                                     .Build();
  return Info;
}

TEST(PropertyTable, StringListsTakeListsOrTextsBrokenIntoLines) {
  TTestNote Note;
  const TPropInfo& Lines = *Note.ClassInfo().FindProperty(QStringLiteral("Lines"));
  EXPECT_FALSE(Lines.ShouldWrite(Note)) << "an empty list is the default";
  struct TCase {
    TPropValue Given;
    QStringList Lines;
  } Cases[] = {
      {QStringList{"a", "", "b"}, {"a", "", "b"}},
      {QStringLiteral("one"), {"one"}},
      {QStringLiteral("a\r\nb\rc\nd"), {"a", "b", "c", "d"}},
      {QStringLiteral("a\n\nb"), {"a", "", "b"}},
      {QString(), {}},
  };
  // A string is split at \r\n, a lone \r and a lone \n alike, and empty lines between breaks are
  // kept. A null string gives an empty list, which is the default and so is not written.
  for (const TCase& C : Cases) {
    Lines.SetValue(Note, C.Given);
    EXPECT_EQ(Note.Lines(), C.Lines) << C.Lines.join(u'|').toStdString();
    EXPECT_EQ(Lines.GetValue(Note), TPropValue(C.Lines));
    EXPECT_EQ(Lines.ShouldWrite(Note), !C.Lines.isEmpty());
  }
  // An integer is neither a list nor a text, so it is refused.
  EXPECT_THROW(Lines.SetValue(Note, std::int64_t(1)), EPropertyError);
  // A file names the lines "Lines.Strings"; nothing else follows a list.
  WritePropertyPath(Note, QStringLiteral("Lines.strings"), QStringList{"x"});
  EXPECT_EQ(Note.Lines(), QStringList{"x"});
  EXPECT_THROW(ReadPropertyPath(Note, QStringLiteral("Lines.Count")), EPropertyError);
  // After a list only a single Strings segment may follow.
  EXPECT_THROW(ReadPropertyPath(Note, QStringLiteral("Lines.Strings.Strings")), EPropertyError);
}

TEST(PropertyTable, ValuesFromOutsideAreCheckedAgainstTheType) {
  TTestMarker M;
  const TClassInfo& C = M.ClassInfo();
  struct Case {
    const char* Property;
    TPropValue Value;
  };
  const Case Bad[] = {
      {"Shade", std::int64_t(3)},            // past the last name
      {"Shade", std::int64_t(-1)},           //
      {"Corners", std::int64_t(0b1000)},     // no fourth member
      {"Size", std::int64_t(1) << 40},       // does not fit 32 bits
      {"Visible", std::int64_t(1)},          // not a Boolean
      {"Text", std::int64_t(1)},             //
      {"Angle", QStringLiteral("1.5")},      //
      {"Partner", static_cast<TPersistent*>(M.Pen())}, // wrong class
  };
  for (const Case& B : Bad)
    EXPECT_THROW(C.FindProperty(QString::fromLatin1(B.Property))->SetValue(M, B.Value), EPropertyError)
        << B.Property;
  // The refused writes left Shade and Size at their defaults.
  EXPECT_EQ(M.Shade(), TShade::shMedium);
  EXPECT_EQ(M.Size(), 3);
  C.FindProperty(QStringLiteral("Angle"))->SetValue(M, std::int64_t(2)); // integers widen to floats
  EXPECT_EQ(M.Angle(), 2.0);
}

TEST(PropertyTable, AssignCopiesSharedPropertiesWithoutCreatingOnTheSource) {
  TComponent Owner;
  auto* Partner = new TTestShape(&Owner);
  TTestMarker Source;
  Source.SetSize(9);
  Source.SetShade(TShade::shLight);
  Source.SetText(QStringLiteral("hello"));
  // Partner belongs to Owner, so deleting it later shows whether the copied reference is cleared.
  Source.SetPartner(Partner);
  TTestMarker Dest;
  Dest.Assign(Source);
  EXPECT_EQ(Dest.Size(), 9);
  EXPECT_EQ(Dest.Shade(), TShade::shLight);
  EXPECT_EQ(Dest.Text(), QStringLiteral("hello"));
  EXPECT_EQ(Dest.Partner(), Partner);
  // ExistsWhen lets the copy see that the source has no pen without calling Pen(), which would
  // make one.
  EXPECT_EQ(Source.ExistingPen(), nullptr) << "Assign must not create the source's pen";

  Source.Pen()->SetWidth(4);
  Dest.Assign(Source);
  // Once the source has a pen, its Width reaches Dest's pen through SetPen.
  EXPECT_EQ(Dest.Pen()->Width(), 4);

  // From a base-class object only the base's properties are copied.
  TTestShape Base;
  Base.SetSize(1);
  Dest.Assign(Base);
  EXPECT_EQ(Dest.Size(), 1);
  // TTestShape has no Text, so Dest keeps the text it had.
  EXPECT_EQ(Dest.Text(), QStringLiteral("hello"));

  // A reference copied by Assign is still cleared when its target dies.
  delete Partner;
  // Dest's copy of the partner is held in its own TComponentRef, so it is cleared too.
  EXPECT_EQ(Dest.Partner(), nullptr);
}

TEST(PropertyTable, ResetRestoresDeclaredAndInstanceDefaults) {
  TTestMarker M(nullptr, false);
  M.SetVisible(true);
  M.SetSize(8);
  M.SetShade(TShade::shDark);
  M.Pen()->SetWidth(5);
  // Visible returns to this instance's false default, and the other properties to their declared
  // defaults. The pen's Width returns to 1 as well.
  ResetPublishedProperties(M);
  EXPECT_FALSE(M.Visible());
  EXPECT_EQ(M.Size(), 3);
  EXPECT_EQ(M.Shade(), TShade::shMedium);
  EXPECT_EQ(M.Pen()->Width(), 1);
}

TEST(PropertyTable, TableCopiesTellTheOwnerOnceAndHandleMissingParts) {
  int Notices = 0;
  TTestGlow Target([&] { ++Notices; });
  Target.SetLocal(4);
  Target.Halo()->SetWidth(3);
  Target.Core()->SetWidth(5);
  // Notices from the setup are discarded, so only what Assign causes is counted from here.
  Notices = 0;

  TTestGlow Source;
  Source.SetSize(7);
  Source.SetLocal(9);
  // Size changes, Local is skipped, Halo is freed and Core is reset, yet all of this yields a
  // single notice.
  Target.Assign(Source);
  EXPECT_EQ(Notices, 1) << "one notice for the whole copy";
  EXPECT_EQ(Target.Size(), 7);
  EXPECT_EQ(Target.Local(), 4) << "left out of copies";
  EXPECT_EQ(Target.ExistingHalo(), nullptr) << "freed: the source has none";
  ASSERT_NE(Target.ExistingCore(), nullptr) << "kept, with a fresh part's values";
  // Width 1 is a fresh pen's default, replacing the 5 set before.
  EXPECT_EQ(Target.ExistingCore()->Width(), 1);
  EXPECT_EQ(Source.ExistingHalo(), nullptr) << "copying never makes parts on the source";
  EXPECT_EQ(Source.ExistingCore(), nullptr);

  // The target already matches the source in every copied property.
  Target.Assign(Source);
  EXPECT_EQ(Notices, 1) << "nothing changed, no notice";

  // The source now has a halo, so the copy makes one on the target with width 6.
  Source.Halo()->SetWidth(6);
  Target.Assign(Source);
  ASSERT_NE(Target.ExistingHalo(), nullptr);
  EXPECT_EQ(Target.ExistingHalo()->Width(), 6);

  TTestPen Pen;
  try {
    // A TTestPen is not a TTestGlow, so the copy is refused before any property changes.
    Target.Assign(Pen);
    FAIL() << "no error";
  } catch (const EPropertyError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Cannot assign a TTestPen to a TTestGlow"));
  }
  EXPECT_EQ(Target.Size(), 7) << "a refused source changes nothing";
}

TEST(PropertyTable, UnrelatedClassesRefuseToAssign) {
  TTestPen Pen;
  TTestShape Shape;
  TComponent Plain;
  EXPECT_THROW(Plain.Assign(Pen), EPropertyError);
  try {
    // TTestShape derives from TComponent, yet a plain TComponent still refuses it.
    Plain.Assign(Shape);
    FAIL();
  } catch (const EPropertyError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Cannot assign a TTestShape to a TComponent"));
  }
}

// Registers both test classes before each test and removes them after, so the shared registry is
// left as it was found.
class ClassRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    TClassRegistry::Instance().Register(TTestPen::StaticClassInfo());
    TClassRegistry::Instance().Register(TTestMarker::StaticClassInfo());
  }
  void TearDown() override {
    TClassRegistry::Instance().Unregister(TTestPen::StaticClassInfo());
    TClassRegistry::Instance().Unregister(TTestMarker::StaticClassInfo());
  }
};

TEST_F(ClassRegistryTest, CreatesByNameIgnoringCase) {
  TComponent Owner;
  // The class lookup ignores case, and the new component is made with Owner as its owner.
  TComponent* Made = TClassRegistry::Instance().CreateComponent(QStringLiteral("ttestmarker"), Owner);
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->ClassName(), QStringLiteral("TTestMarker"));
  EXPECT_EQ(Made->Owner(), &Owner);
  // Create hands back the new object in a smart pointer, and the cast checks it is a real
  // TTestPen.
  auto Pen = TClassRegistry::Instance().Create(QStringLiteral("TTESTPEN"));
  ASSERT_NE(dynamic_cast<TTestPen*>(Pen.get()), nullptr);
}

TEST_F(ClassRegistryTest, RefusesUnknownAbstractAndClashingClasses) {
  TComponent Owner;
  try {
    TClassRegistry::Instance().Create(QStringLiteral("TNoSuchSeries"));
    FAIL();
  } catch (const EComponentError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Class TNoSuchSeries not found"));
  }
  EXPECT_THROW(TClassRegistry::Instance().CreateComponent(QStringLiteral("TComponent"), Owner), EComponentError);
  // A plain persistent is no component.
  EXPECT_THROW(TClassRegistry::Instance().CreateComponent(QStringLiteral("TTestPen"), Owner), EComponentError);
  // Registering the same info a second time is accepted.
  EXPECT_TRUE(TClassRegistry::Instance().Register(TTestPen::StaticClassInfo()));
  TClassInfo Impostor;
  Impostor.Name = QStringLiteral("TTESTPEN");
  // Different info under the same name in another case is refused, and the original stays
  // registered.
  EXPECT_FALSE(TClassRegistry::Instance().Register(Impostor));
  EXPECT_EQ(TClassRegistry::Instance().Find(QStringLiteral("TTestPen")), &TTestPen::StaticClassInfo());
}
