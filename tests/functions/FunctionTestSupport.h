// A chart with plain series for function tests: sources filled from arrays and
// function series made by class name.
#pragma once

#include "core/ClassRegistry.h"
#include "engine/Chart.h"
#include "engine/KelFunction.h"
#include "engine/Series.h"
#include "functions/Registration.h"
#include "series/Registration.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace plotiva::test {

inline std::vector<double> Values(const TChartValueList& List) {
  return {List.Values().begin(), List.Values().end()};
}

struct TFunctionChart {
  // The series classes too, so that companions are of the classes a running
  // program gives them.
  TFunctionChart() {
    RegisterSeriesClasses();
    RegisterFunctionClasses();
  }

  TChart Chart;
  std::vector<std::unique_ptr<TChartSeries>> Series;
  QStringList Warnings;

  template <class T = TChartSeries> T& NewSeries() {
    Series.push_back(std::make_unique<T>());
    T& S = static_cast<T&>(*Series.back());
    S.SetName(MakeUniqueName(&Chart, QStringLiteral("Series")));
    Chart.AddSeries(&S);
    S.OnWarning = [this](TChartSeries&, const QString& Text) { Warnings << Text; };
    return S;
  }

  // Ordered false keeps the points in the given order whatever their X.
  TChartSeries& Source(const std::vector<double>& X, const std::vector<double>& Y,
                       bool Ordered = true) {
    TChartSeries& S = NewSeries();
    if (!Ordered) S.XValues().SetOrder(TChartListOrder::loNone);
    S.AddArray(X, Y);
    return S;
  }

  // A series computed by a new function of class Name (not yet given sources).
  template <class F = TKelFunction>
  F& FunctionSeries(const char* Name, TChartSeries** Parent = nullptr) {
    TChartSeries& S = NewSeries();
    auto Object = TClassRegistry::Instance().Create(QString::fromLatin1(Name));
    auto* Function = dynamic_cast<F*>(Object.get());
    if (!Function) throw std::logic_error("not a function class");
    (void)Object.release();
    S.SetFunction(std::unique_ptr<TKelFunction>(Function));
    if (Parent) *Parent = &S;
    return *Function;
  }
};

// Equal within Tolerance relative to the larger magnitude (absolute near 0);
// infinities and NaN must match exactly.
inline ::testing::AssertionResult Close(double Expected, double Actual, double Tolerance) {
  if (std::isnan(Expected) || std::isinf(Expected)) {
    if ((std::isnan(Expected) && std::isnan(Actual)) || Expected == Actual)
      return ::testing::AssertionSuccess();
  } else if (std::fabs(Expected - Actual) <= Tolerance * std::max(1.0, std::fabs(Expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected " << Expected << ", got " << Actual;
}

inline ::testing::AssertionResult AllClose(const std::vector<double>& Expected,
                                           const std::vector<double>& Actual, double Tolerance) {
  if (Expected.size() != Actual.size())
    return ::testing::AssertionFailure()
           << Expected.size() << " values expected, " << Actual.size() << " found";
  for (std::size_t i = 0; i < Expected.size(); ++i)
    if (auto R = Close(Expected[i], Actual[i], Tolerance); !R) return R << " at " << i;
  return ::testing::AssertionSuccess();
}

} // namespace plotiva::test
