#include "engine/ToolSeries.h"

namespace plotiva {

const TClassInfo& TKelCustomToolSeries::StaticClassInfo() {
  using T = TKelCustomToolSeries;
  static const TClassInfo Info =
      TClassBuilder<T>("TKelCustomToolSeries", &TKelCustomTool::StaticClassInfo())
          .Creatable()
          .Reference<TChartSeries>("Series", &T::Series, &T::SetSeries)
          .Build();
  return Info;
}

void TKelCustomToolSeries::SetSeries(TChartSeries* Value) {
  if (Value == Series()) return;
  FSeries.Set(Value);
  Repaint();
}

void TKelCustomToolSeries::Assign(const TPersistent& Source) {
  if (!dynamic_cast<const TKelCustomToolSeries*>(&Source)) {
    TKelCustomTool::Assign(Source);
    return;
  }
  // Every published setting but the name, which stays unique within the owner.
  for (const TPropInfo* Prop : CommonClass(ClassInfo(), Source.ClassInfo())->Properties()) {
    if (Prop->Name == u"Name" || Prop->Kind == TPropKind::Event) continue;
    if (Prop->Kind == TPropKind::Object) {
      TPersistent* Mine = Prop->ObjectValue(*this);
      if (const TPersistent* Theirs = Prop->ObjectValue(Source); Mine && Theirs)
        Mine->Assign(*Theirs);
    } else if (Prop->Set) {
      Prop->SetValue(*this, Prop->GetValue(Source));
    }
  }
}

} // namespace plotiva
