// The expression source: a formula in X sampled over a range with a fixed step,
// and the evaluator that translates the formula once into prefix-ordered token
// lines and evaluates them for every sample.
#pragma once

#include "engine/SeriesSource.h"

#include <QStringList>
#include <vector>

namespace plotiva {

// Translates a formula into token lines in prefix order, one token a line: "F name"
// applies a function to the next operand, "O c" an operator to the next two, "I item"
// is X, PI, E, a variable or a number. The grammar: sums of products of signed
// powers (right-associative, binding tighter than unary minus) of numbers ("." the
// decimal mark), names, function calls and parenthesised formulas. Letters in any
// case; the functions COS, SIN and TAN take degrees.
class TKelEvaluator {
public:
  // The last formula that translated.
  const QString& Expression() const { return FExpression; }
  // A formula of blanks only is ignored; anything outside the grammar raises
  // "Wrong expression."; either way the previous formula and lines stay.
  void SetExpression(const QString& Value);
  // Translates Text into the lines: false (nothing changed) for blanks only.
  bool Prepare(const QString& Text);
  const QStringList& Lines() const { return FLines; }

  // Named values, lines Name=Value (names in any case, values in the user's
  // locale or with "." as the decimal mark).
  QStringList Variables;

  // The formula's value at X: non-finite for a division by zero or a value
  // outside a function's domain. "Expression is empty." without lines; an item
  // that is no known name and no number raises EConvertError.
  double Calculate(double X) const;

private:
  enum class TKind : unsigned char { Number, X, Name, Function, Operator };
  struct TToken {
    TKind Kind;
    char16_t Operator = 0;   // Operator
    unsigned char Index = 0; // Function: place in the function table
    int Name = -1;           // Name: index into FNames
    double Value = 0;        // Number
  };
  QString FExpression;
  QStringList FLines;
  std::vector<TToken> FTokens; // FLines as evaluated
  QStringList FNames;          // upper-case names other than X
};

// The function names, in the order they are searched.
const QStringList& EvaluatorFunctionNames();

// Fills its series with Y = formula(X) for X = RangeFrom + i * Step, every sample
// before RangeTo (after it, for a negative step).
class TKelExpressionSource : public TKelSeriesSource {
  KEL_CLASS_INFO()
public:
  explicit TKelExpressionSource(TComponent* AOwner = nullptr);

  QString Expression() const { return FEvaluator.Expression(); }
  void SetExpression(const QString& Value) { FEvaluator.SetExpression(Value); }
  double RangeFrom() const { return FRangeFrom; }
  void SetRangeFrom(double Value) { FRangeFrom = Value; }
  double RangeTo() const { return FRangeTo; }
  void SetRangeTo(double Value) { FRangeTo = Value; }
  double Step() const { return FStep; }
  void SetStep(double Value) { FStep = Value; }
  QStringList Variables() const { return FEvaluator.Variables; }
  void SetVariables(const QStringList& Value) { FEvaluator.Variables = Value; }

  TKelEvaluator& Evaluator() { return FEvaluator; }
  double Calculate(double X) const { return FEvaluator.Calculate(X); }

  // Samples a load takes at most.
  static constexpr double MaxPoints = 10'000'000;
  // How many samples the range holds: 0 when none; "The range gives %s points,
  // more than %d." above MaxPoints.
  static qint64 SampleCount(double From, double To, double Step);

  QString Description() const override;
  QString Editor() const override { return QStringLiteral("TExpressionSourceEdit"); }

protected:
  void Load() override;

private:
  TKelEvaluator FEvaluator;
  double FRangeFrom = 0;
  double FRangeTo = 0;
  double FStep = 0;
};

} // namespace plotiva
