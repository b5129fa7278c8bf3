// The registered chart themes, each running its parent's Apply first.
#pragma once

#include "themes/ChartTheme.h"

namespace plotiva {

class TChartSeries;
class TCustomKelGradient;
class TGridBandTool;

class TDefaultTheme : public TChartTheme {
public:
  using TChartTheme::TChartTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TExcelTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TClassicTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TBusinessTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TWebTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TWindowsXPTheme : public TBusinessTheme {
public:
  using TBusinessTheme::TBusinessTheme;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TBlueSkyTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TFactsTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void Apply() override;
  TMsg DescriptionId() const override;

private:
  // The chart's grid band tool; made on the first application only.
  TGridBandTool& GridBands();
};

class TRandomTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
  // Red, green and blue each a random integer 0 to 254.
  static TPropValue RandomColor();
};

class TOperaTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TBlackIsBackTheme : public TOperaTheme {
public:
  using TOperaTheme::TOperaTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TGrayscaleTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

class TSpeedTheme : public TDefaultTheme {
public:
  using TDefaultTheme::TDefaultTheme;
  void ApplyToAxis(TChartAxis& Axis) override;
  void Apply() override;
  TMsg DescriptionId() const override;
};

// Adds the thirteen themes to List in their registry order.
void RegisterThemeClasses(TThemesList& List);

} // namespace plotiva
