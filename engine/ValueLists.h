// The per-point lists of a series beside its values: the list of value lists,
// the sparse labels and the sparse per-point visual blocks.
#pragma once

#include "engine/ValueList.h"

#include <QString>
#include <memory>
#include <vector>

namespace plotiva {

// The value lists of a series: X first, Y second, further lists after them. Owns them.
class TChartValueLists {
public:
  int Count() const { return int(FItems.size()); }
  TChartValueList& operator[](int Index) const { return *FItems[std::size_t(Index)]; }
  // Takes ownership of a list made with new (a list registers itself on creation).
  void Adopt(TChartValueList* List) { FItems.emplace_back(List); }
  int IndexOf(const TChartValueList* List) const;
  // Puts New in Old's place and frees Old; false when Old is not here.
  bool Replace(TChartValueList* Old, std::unique_ptr<TChartValueList> New);
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<std::unique_ptr<TChartValueList>> FItems;
};

// One optional text per point. Nothing is stored until a label is first given,
// and a missing slot reads as the empty string.
class TLabelsList {
public:
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  // Number of slots held (may be less than the series' point count).
  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  QString Label(int Index) const;
  // Pads with empty slots up to Index.
  void SetLabel(int Index, const QString& Text);
  // Inserts at Index, padding first when the list is shorter.
  void Insert(int Index, const QString& Text);
  // Nothing for slots that do not exist.
  void Delete(int Index);
  void Delete(int Start, int Quantity);
  void Swap(int A, int B);
  void Clear() { FItems.clear(); }

private:
  bool FCaseSensitive = false;
  std::vector<QString> FItems;
};

// A block that draws one point in its own way (series types that support them).
class TSeriesVisual : public TPersistent {
public:
  virtual bool Cloneable() const { return false; }
  virtual std::unique_ptr<TSeriesVisual> Clone() const { return nullptr; }
};

// One optional visual block per point, plus a template that points without a
// block of their own get a clone of. The list owns its blocks.
class TVisualsList {
public:
  int Count() const { return int(FItems.size()); }
  TSeriesVisual* Template() const { return FTemplate.get(); }
  void SetTemplate(std::unique_ptr<TSeriesVisual> Value) { FTemplate = std::move(Value); }
  // The point's block, cloning the template into the slot when it has none.
  TSeriesVisual* Visual(int Index);
  // The block only when one is stored.
  TSeriesVisual* Stored(int Index) const;
  void SetVisual(int Index, std::unique_ptr<TSeriesVisual> Value);
  void Insert(int Index);
  void Delete(int Index);
  void Delete(int Start, int Quantity);
  void Swap(int A, int B);
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TSeriesVisual>> FItems;
  std::unique_ptr<TSeriesVisual> FTemplate;
};

} // namespace plotiva
