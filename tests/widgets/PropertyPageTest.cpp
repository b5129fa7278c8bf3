// The generic element editor over every registered class: each published property
// gets a control of its kind, each writable one takes a new value through its
// control, enumeration boxes list exactly the table's names, and refused values
// leave the property and say why.
#include "editors/PropertyPage.h"
#include "core/ClassRegistry.h"
#include "engine/Chart.h"
#include "functions/Registration.h"
#include "io/Registration.h"
#include "print/Registration.h"
#include "support/PropertyChecks.h"
#include "tools/Registration.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using namespace plotiva;
using namespace plotiva::test;

namespace {

// Registration must come before the registry is read, or the list would hold only the library's
// own classes. Abstract classes are dropped because the test builds every class through its
// factory.
std::vector<const TClassInfo*> ConcreteClasses() {
  StartChartLibrary(1);
  RegisterTools();
  RegisterPrintClasses();
  RegisterDataSourceClasses();
  std::vector<const TClassInfo*> Classes;
  for (const TClassInfo* C : TClassRegistry::Instance().Classes())
    if (!C->IsAbstract()) Classes.push_back(C);
  return Classes;
}

// Drives the control of P to Value as a user would; false when the kind of control
// is not the one P's kind asks for.
bool DriveControl(QWidget* Control, const TPropInfo& P, const TPropValue& Value) {
  // Each branch first checks the control's type and returns false on a mismatch, so the caller
  // reports "wrong kind of control" instead of failing inside a cast.
  switch (P.Kind) {
  case TPropKind::Boolean: {
    auto* Box = qobject_cast<QCheckBox*>(Control);
    if (!Box) return false;
    // The box is clicked, not set, so it toggles from its shown state and Value is never read;
    // this matches only when the wanted value is the opposite of the current one.
    Box->click();
    return true;
  }
  case TPropKind::Integer: {
    auto* Spin = qobject_cast<QSpinBox*>(Control);
    if (!Spin) return false;
    // Integer values sit in the variant as std::int64_t and are narrowed to int for the spin box;
    // std::get throws if the variant holds another alternative.
    Spin->setValue(int(std::get<std::int64_t>(Value)));
    return true;
  }
  case TPropKind::Enumeration: {
    auto* Combo = qobject_cast<QComboBox*>(Control);
    if (!Combo) return false;
    // The wanted ordinal is used as the item index; this holds because the main test checks that
    // the items equal the enumeration's names in order.
    Combo->setCurrentIndex(int(std::get<std::int64_t>(Value)));
    return true;
  }
  case TPropKind::Set: {
    auto* Button = qobject_cast<QToolButton*>(Control);
    if (!Button || !Button->menu()) return false;
    // OtherValue flips member 0.
    Button->menu()->actions().at(0)->trigger();
    return true;
  }
  case TPropKind::Color: {
    auto* Button = dynamic_cast<TColorButton*>(Control);
    if (!Button) return false;
    // The wanted value is turned into a TColor before it is chosen.
    Button->ChooseColor(TColor(std::get<std::int64_t>(Value)));
    return true;
  }
  case TPropKind::StringList: {
    auto* Lines = dynamic_cast<TLinesEdit*>(Control);
    if (!Lines) return false;
    Lines->setPlainText(std::get<QStringList>(Value).join(u'\n'));
    // The property is only written after Commit, which runs once the text has been set.
    Lines->Commit();
    return true;
  }
  default: {
    auto* Edit = qobject_cast<QLineEdit*>(Control);
    if (!Edit) return false;
    // Seventeen significant digits let any double survive the trip through text, so the exact
    // comparison with the wanted value can hold.
    if (P.Kind == TPropKind::Float)
      Edit->setText(QString::number(std::get<double>(Value), 'g', 17));
    else if (P.Kind == TPropKind::String)
      Edit->setText(std::get<QString>(Value));
    else if (P.Kind == TPropKind::Char)
      Edit->setText(QString(QChar(char16_t(std::get<std::int64_t>(Value)))));
    else
      Edit->setText(QString::number(std::get<std::int64_t>(Value)));
    // setText does not emit editingFinished, so the signal is raised by hand, as when a user
    // leaves the field; NumberFieldsRejectText depends on the same step.
    emit Edit->editingFinished();
    return true;
  }
  }
}

} // namespace

// Every property is looked up once per concrete class, so a property shared by many classes is
// checked many times.
TEST(PropertyPage, EveryPublishedPropertyOfEveryClassIsEditable) {
  // Properties whose setter keeps another value than a new legal one, and why.
  const std::map<QString, QString> Kept = {
      {"Current", "kept within the pages there are"},
      {"Page", "kept within the pages there are"},
      {"Multiplier", "obsolete: reads 1, writing only warns"},
      {"BorderStyle", "read from older files only"},
      {"Left", "the host window's place, none without a host"},
      {"Top", "the host window's place, none without a host"},
      {"Align", "the host window's alignment, none without a host"},
      {"TChartDepthAxis.Logarithmic", "refused for the depth axis' range below 0"},
      {"TKelExpressionSource.Active", "an empty expression is refused when loading"},
      {"TKelExcelSource.Active", "a source without a workbook file is refused when loading"},
      {"TKelQuery.Active", "a query without a database connection cannot open"},
      {"TKelTable.Active", "a table without a database connection cannot open"},
  };
  int Checked = 0;
  for (const TClassInfo* Class : ConcreteClasses()) {
    SCOPED_TRACE(Class->Name.toStdString());
    // Page is declared after Object, so it is destroyed first and never outlives the object it
    // edits.
    std::unique_ptr<TPersistent> Object = Class->Factory(nullptr);
    TPropertyPage Page(*Object, {});
    for (const TPropInfo* P : Class->Properties()) {
      // Events are skipped before any control lookup.
      if (P->Kind == TPropKind::Event) continue;
      SCOPED_TRACE(P->Name.toStdString());
      QWidget* Control = Page.Control(P->Name);
      ASSERT_TRUE(Control) << "no control";
      EXPECT_EQ(Control->objectName(), P->Name);
      if (P->Kind == TPropKind::Enumeration) {
        auto* Combo = qobject_cast<QComboBox*>(Control);
        ASSERT_TRUE(Combo);
        QStringList Items;
        for (int i = 0; i < Combo->count(); ++i)
          Items << Combo->itemText(i);
        EXPECT_EQ(Items, P->Enum->Names);
      }
      if (P->Kind == TPropKind::Object || P->Kind == TPropKind::Collection) {
        EXPECT_TRUE(qobject_cast<QPushButton*>(Control)) << "a button opens the sub-editor";
        continue;
      }
      if (P->Kind == TPropKind::Reference) {
        auto* Combo = qobject_cast<QComboBox*>(Control);
        ASSERT_TRUE(Combo);
        EXPECT_EQ(Combo->itemText(0), "(none)");
        continue;
      }
      if (P->IsReadOnly()) {
        EXPECT_FALSE(Control->isEnabled());
        continue;
      }
      // A Kept entry matches either the bare property name or "Class.Property", so a name can be
      // excused for one class only.
      if (Kept.count(P->Name) || Kept.count(Class->Name + u'.' + P->Name)) continue;
      const TPropValue Before = P->GetValue(*Object);
      // OtherValue is asked for a value different from Before, so an unchanged property cannot
      // pass by accident.
      const TPropValue Wanted = OtherValue(*P, Before);
      ASSERT_TRUE(DriveControl(Control, *P, Wanted)) << "wrong kind of control";
      // On failure, the page's last error is printed to show why the setter refused the value.
      EXPECT_EQ(P->GetValue(*Object), Wanted) << Page.LastError().toStdString();
      ++Checked;
    }
  }
  // Guards against a registry that lost its classes: the tables hold far more.
  EXPECT_GT(Checked, 1000);
}

TEST(PropertyPage, RefusedValuesLeaveThePropertyAndSayWhy) {
  StartChartLibrary(1);
  TChart Chart;
  // The last argument limits the page to these two properties, and Shown reports them in that
  // order.
  TPropertyPage Page(Chart, {&Chart, {}, {}}, nullptr, {"Chart3DPercent", "MarginLeft"});
  EXPECT_EQ(Page.Shown(), (QStringList{"Chart3DPercent", "MarginLeft"}));
  auto* Percent = qobject_cast<QSpinBox*>(Page.Control("Chart3DPercent"));
  ASSERT_TRUE(Percent);
  // 500 lies outside 1..100, so the chart keeps its 15 and the spin box is put back to 15.
  Percent->setValue(500);
  EXPECT_EQ(Chart.Chart3DPercent(), 15);
  EXPECT_EQ(Page.LastError(), "3D effect percent must be between 1 and 100");
  EXPECT_EQ(Percent->value(), 15) << "the control shows the kept value again";
  Percent->setValue(40);
  EXPECT_EQ(Chart.Chart3DPercent(), 40);
  // A successful write clears the previous error.
  EXPECT_TRUE(Page.LastError().isEmpty());
}

TEST(PropertyPage, NumberFieldsRejectText) {
  StartChartLibrary(1);
  TChart Chart;
  // The page edits the chart's left axis, not the chart itself.
  TPropertyPage Page(*Chart.LeftAxis(), {&Chart, {}, {}}, nullptr, {"Maximum"});
  auto* Edit = qobject_cast<QLineEdit*>(Page.Control("Maximum"));
  ASSERT_TRUE(Edit);
  const double Before = Chart.LeftAxis()->Maximum();
  // Text that is not a number must leave the maximum unchanged and set an error.
  Edit->setText("abc");
  emit Edit->editingFinished();
  EXPECT_EQ(Chart.LeftAxis()->Maximum(), Before);
  EXPECT_FALSE(Page.LastError().isEmpty());
  // Scientific notation is accepted: "1e3" is written as 1000.0.
  Edit->setText("1e3");
  emit Edit->editingFinished();
  EXPECT_EQ(Chart.LeftAxis()->Maximum(), 1000.0);
}

// A space goes where a lower-case letter meets a capital or a letter meets a digit. In a run of
// capitals, the last one starts the next word, so "XYValue" becomes "XY Value". A digit followed
// by a capital gets no space, so "3D" stays whole.
TEST(PropertyPage, CaptionsSplitWords) {
  const std::pair<const char*, const char*> Cases[] = {
      {"AutomaticMaximum", "Automatic Maximum"},
      {"View3D", "View 3D"},
      {"Chart3DPercent", "Chart 3D Percent"},
      {"XYValue", "XY Value"},
      {"Visible", "Visible"},
      {"LabelsAngle", "Labels Angle"},
  };
  for (const auto& [Name, Caption] : Cases)
    EXPECT_EQ(PropertyCaption(Name), Caption) << Name;
}
