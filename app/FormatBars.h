// The tool bars that format the selected chart element: the font bar edits its font
// (style, alignment, colour, name, size, spacing) and the border bar its pen (colour,
// style, width). Each control writes one property path of the element through the
// property tables, so the bars know no element's class.
#pragma once

#include "app/PartMenus.h"
#include "core/Properties.h"

#include <QToolBar>
#include <functional>
#include <optional>

class QComboBox;
class QFontComboBox;
class QSpinBox;

namespace plotiva {

// Asks the user for a colour starting at Current; nothing when cancelled.
using TColorChooser = std::function<std::optional<TColor>(TColor Current)>;

class TFormatBar : public QToolBar {
public:
  TFormatBar(const QString& Title, QWidget* Parent);

  // The platform's colour dialog unless replaced.
  TColorChooser ChooseColor;
  // After each write that changed a value.
  std::function<void()> OnChanged;

protected:
  // What the bar edits: Path from Object ("Font", "Shape.Pen"); an empty path: nothing.
  void SetTarget(TPersistent* Object, const char* Path);
  bool HasTarget() const { return FObject != nullptr; }
  std::optional<TPropertyTarget> Find(const QString& Name) const;
  std::optional<TPropValue> Read(const QString& Name) const;
  std::int64_t ReadOrdinal(const QString& Name) const;
  // Writes Name below the path unless it holds Value already.
  void Write(const QString& Name, const TPropValue& Value);
  // Asks for a colour starting at Name's and writes it.
  bool PickColor(const QString& Name);
  // Controls follow the target's values without writing them back.
  virtual void Refresh() = 0;
  void Changed();

private:
  TPersistent* FObject = nullptr;
  QString FPath;
};

class TFontBar : public TFormatBar {
public:
  explicit TFontBar(QWidget* Parent = nullptr);
  // The selected element's font and text alignment; disabled without a font.
  void ShowPart(const TSelectedPart& Part);

  // ---- for tests ------------------------------------------------------------------------
  QAction* Action(const QString& Text) const;
  QFontComboBox* NameBox() const { return FName; }
  QSpinBox* SizeBox() const { return FSize; }
  QSpinBox* SpacingBox() const { return FSpacing; }

protected:
  void Refresh() override;

private:
  void AddStyleToggles();
  void AddAlignments();
  void ToggleStyle(std::uint32_t Bit);

  std::vector<std::pair<QAction*, std::uint32_t>> FStyles;
  std::vector<std::pair<QAction*, TPartMenuItem>> FAlignments;
  TPersistent* FAlignmentObject = nullptr;
  QAction* FColor = nullptr;
  QAction* FOutline = nullptr;
  QFontComboBox* FName = nullptr;
  QSpinBox* FSize = nullptr;
  QSpinBox* FSpacing = nullptr;
};

class TBorderBar : public TFormatBar {
public:
  explicit TBorderBar(QWidget* Parent = nullptr);
  // The selected element's border pen; disabled without one.
  void ShowPart(const TSelectedPart& Part);

  // ---- for tests ------------------------------------------------------------------------
  QAction* ColorAction() const { return FColor; }
  QComboBox* StyleBox() const { return FStyle; }
  QSpinBox* WidthBox() const { return FWidth; }

protected:
  void Refresh() override;

private:
  // A border the user formats is shown.
  void WriteShown(const QString& Name, const TPropValue& Value);

  QAction* FColor = nullptr;
  QComboBox* FStyle = nullptr;
  QSpinBox* FWidth = nullptr;
};

} // namespace plotiva
