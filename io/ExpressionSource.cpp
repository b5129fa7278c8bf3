#include "io/ExpressionSource.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Format.h"
#include "engine/Series.h"
#include "io/TextSource.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace plotiva {

namespace {

EKelError WrongExpression() {
  return EKelError(MsgText(TMsg::ExpressionWrong));
}

// ---- degrees --------------------------------------------------------------------------

// π to the precision of the long double, so that sin 30 comes out as exactly 0.5.
constexpr long double PiL = 3.14159265358979323846264338327950288L;

// The angle is first reduced in degrees, where it is exact; the sines of whole
// half turns and the cosines of odd quarter turns are exactly 0.
long double Radians(double Degrees) {
  return static_cast<long double>(Degrees) * PiL / 180.0L;
}

double SinDegrees(double Degrees) {
  const double Turn = std::fmod(Degrees, 360.0);
  if (Turn == 0 || std::fabs(Turn) == 180) return 0;
  return double(std::sin(Radians(Turn)));
}

double CosDegrees(double Degrees) {
  const double Turn = std::fmod(std::fabs(Degrees), 360.0);
  if (Turn == 90 || Turn == 270) return 0;
  return double(std::cos(Radians(Turn)));
}

// Odd quarter turns have no tangent: infinity, as a division by zero gives.
double TanDegrees(double Degrees) {
  const double Half = std::fmod(Degrees, 180.0);
  if (Half == 0) return 0;
  if (std::fabs(Half) == 90) return std::copysign(std::numeric_limits<double>::infinity(), Half);
  return double(std::tan(Radians(Half)));
}

// Whole exponents by repeated squaring (a negative one gives the reciprocal, 0
// gives 1); any other exponent exactly.
double Power(double Base, double Exponent) {
  if (std::trunc(Exponent) != Exponent || std::fabs(Exponent) > 1e9)
    return std::pow(Base, Exponent);
  auto N = static_cast<std::int64_t>(std::fabs(Exponent));
  double Result = 1, Square = Base;
  for (; N; N >>= 1) {
    if (N & 1) Result *= Square;
    Square *= Square;
  }
  return Exponent < 0 ? 1 / Result : Result;
}

double ApplyFunction(int Index, double V) {
  switch (Index) {
  case 0:
    return CosDegrees(V);
  case 1:
    return SinDegrees(V);
  case 2:
    return std::log(V);
  case 3:
    return std::exp(V);
  case 4:
    return V * V;
  case 5:
    return std::sqrt(V);
  case 6:
    return std::fabs(V);
  default:
    return TanDegrees(V);
  }
}

double ApplyOperator(char16_t Operator, double L, double R) {
  switch (Operator) {
  case u'+':
    return L + R;
  case u'-':
    return L - R;
  case u'*':
    return L * R;
  case u'/':
    return L / R;
  default:
    return Power(L, R);
  }
}

// ---- translation ----------------------------------------------------------------------

struct TNode {
  enum TKind { Number, Name, Function, Operator } Kind;
  QString Text;      // the token line's text
  double Value = 0;  // Number
  int Index = 0;     // Function: place in the function table
  char16_t Sign = 0; // Operator
  int Left = -1, Right = -1;
};

// Recursive descent over the formula. Nesting (parentheses, signs, powers) is
// bounded so that no formula can exhaust the stack; long sums and products are
// loops.
class TParser {
public:
  explicit TParser(QStringView Text) : FText(Text) {}

  // The root node; FNodes holds the tree.
  int Parse() {
    const int Root = Sum(0);
    SkipBlanks();
    if (FAt != FText.size()) throw WrongExpression();
    return Root;
  }
  std::vector<TNode> FNodes;

private:
  static constexpr int MaxDepth = 256;

  void SkipBlanks() {
    while (FAt < FText.size() && FText[FAt].isSpace())
      ++FAt;
  }
  bool Take(char16_t C) {
    SkipBlanks();
    if (FAt < FText.size() && FText[FAt] == C) {
      ++FAt;
      return true;
    }
    return false;
  }
  static void Check(int Depth) {
    if (Depth > MaxDepth) throw WrongExpression();
  }
  int Add(TNode Node) {
    FNodes.push_back(std::move(Node));
    return int(FNodes.size()) - 1;
  }
  int Binary(char16_t Op, int Left, int Right) {
    return Add({TNode::Operator, QString(QChar(Op)), 0, 0, Op, Left, Right});
  }

  int Sum(int Depth) {
    Check(Depth);
    int Left = Product(Depth);
    for (;;) {
      if (Take(u'+'))
        Left = Binary(u'+', Left, Product(Depth));
      else if (Take(u'-'))
        Left = Binary(u'-', Left, Product(Depth));
      else
        return Left;
    }
  }
  int Product(int Depth) {
    int Left = Signed(Depth);
    for (;;) {
      if (Take(u'*'))
        Left = Binary(u'*', Left, Signed(Depth));
      else if (Take(u'/'))
        Left = Binary(u'/', Left, Signed(Depth));
      else
        return Left;
    }
  }
  // A minus sign applies to the power after it: -x^2 is -(x^2). It is written as
  // 0 - operand, the only form the token lines have for it.
  int Signed(int Depth) {
    Check(Depth);
    if (Take(u'-')) {
      const int Zero = Add({TNode::Number, QStringLiteral("0")});
      return Binary(u'-', Zero, Signed(Depth + 1));
    }
    if (Take(u'+')) return Signed(Depth + 1);
    const int Base = Primary(Depth);
    // Right-associative, and the exponent may have a sign: 2^-1, 2^3^2.
    if (Take(u'^')) return Binary(u'^', Base, Signed(Depth + 1));
    return Base;
  }
  int Primary(int Depth) {
    SkipBlanks();
    if (FAt >= FText.size()) throw WrongExpression();
    const QChar C = FText[FAt];
    if (C == u'(') {
      ++FAt;
      const int Inner = Sum(Depth + 1);
      if (!Take(u')')) throw WrongExpression();
      return Inner;
    }
    if (IsDigit(C) || C == u'.') return Number();
    if (!IsNameStart(C)) throw WrongExpression();
    const qsizetype Start = FAt;
    while (FAt < FText.size() && (IsNameStart(FText[FAt]) || IsDigit(FText[FAt])))
      ++FAt;
    const QString Name = FText.sliced(Start, FAt - Start).toString().toUpper();
    if (!Take(u'(')) return Add({TNode::Name, Name});
    const int Index = int(EvaluatorFunctionNames().indexOf(Name));
    if (Index < 0) throw WrongExpression();
    const int Argument = Sum(Depth + 1);
    if (!Take(u')')) throw WrongExpression();
    return Add({TNode::Function, Name, 0, Index, 0, Argument});
  }
  // Digits with an optional "." part and exponent (1.5, .5, 2E-3).
  int Number() {
    const qsizetype Start = FAt;
    const auto Digits = [&] {
      while (FAt < FText.size() && IsDigit(FText[FAt]))
        ++FAt;
    };
    Digits();
    if (FAt < FText.size() && FText[FAt] == u'.') {
      ++FAt;
      Digits();
    }
    if (FAt < FText.size() && (FText[FAt] == u'e' || FText[FAt] == u'E')) {
      qsizetype At = FAt + 1;
      if (At < FText.size() && (FText[At] == u'+' || FText[At] == u'-')) ++At;
      if (At < FText.size() && IsDigit(FText[At])) {
        FAt = At;
        Digits();
      }
    }
    const QByteArray Literal = FText.sliced(Start, FAt - Start).toLatin1();
    double Value = 0;
    const auto [End, Error] = std::from_chars(Literal.begin(), Literal.end(), Value);
    if (End != Literal.end() || (Error != std::errc() && Error != std::errc::result_out_of_range))
      throw WrongExpression();
    if (Error == std::errc::result_out_of_range)
      Value = Literal.contains("E-") || Literal.contains("e-") ? 0.0 : HUGE_VAL;
    return Add({TNode::Number, QString::fromLatin1(Literal).toUpper(), Value});
  }
  static bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }
  static bool IsNameStart(QChar C) {
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
  }

  QStringView FText;
  qsizetype FAt = 0;
};

QString LineOf(const TNode& Node) {
  switch (Node.Kind) {
  case TNode::Function:
    return QStringLiteral("F ") + Node.Text;
  case TNode::Operator:
    return QStringLiteral("O ") + Node.Text;
  default:
    return QStringLiteral("I ") + Node.Text;
  }
}

} // namespace

const QStringList& EvaluatorFunctionNames() {
  static const QStringList Names = {"COS", "SIN", "LOG", "EXP", "SQR", "SQRT", "ABS", "TAN"};
  return Names;
}

// ---- TKelEvaluator ----------------------------------------------------------------------

void TKelEvaluator::SetExpression(const QString& Value) {
  if (Value == FExpression) return;
  if (Prepare(Value)) FExpression = Value;
}

bool TKelEvaluator::Prepare(const QString& Text) {
  if (Text.trimmed().isEmpty()) return false;
  TParser Parser(Text);
  const int Root = Parser.Parse();
  QStringList Lines;
  std::vector<TToken> Tokens;
  QStringList Names;
  // Prefix order without recursion: a node, then its left and its right operand.
  std::vector<int> Pending{Root};
  while (!Pending.empty()) {
    const TNode& Node = Parser.FNodes[std::size_t(Pending.back())];
    Pending.pop_back();
    Lines << LineOf(Node);
    TToken Token{TKind::Number};
    switch (Node.Kind) {
    case TNode::Number:
      Token.Value = Node.Value;
      break;
    case TNode::Name:
      if (Node.Text == u"X") {
        Token.Kind = TKind::X;
      } else if (Node.Text == u"PI") {
        Token.Value = 3.141592653589793;
      } else if (Node.Text == u"E") {
        Token.Value = 2.718281828459045;
      } else {
        Token.Kind = TKind::Name;
        if (!Names.contains(Node.Text)) Names << Node.Text;
        Token.Name = int(Names.indexOf(Node.Text));
      }
      break;
    case TNode::Function:
      Token.Kind = TKind::Function;
      Token.Index = static_cast<unsigned char>(Node.Index);
      break;
    case TNode::Operator:
      Token.Kind = TKind::Operator;
      Token.Operator = Node.Sign;
      break;
    }
    Tokens.push_back(Token);
    if (Node.Right >= 0) Pending.push_back(Node.Right);
    if (Node.Left >= 0) Pending.push_back(Node.Left);
  }
  FLines = std::move(Lines);
  FTokens = std::move(Tokens);
  FNames = std::move(Names);
  return true;
}

double TKelEvaluator::Calculate(double X) const {
  if (FTokens.empty()) throw EKelError(MsgText(TMsg::ExpressionEmpty));
  // Named items are looked up once per evaluation: the variables may change.
  QVarLengthArray<double, 8> Named(FNames.size());
  for (qsizetype i = 0; i < FNames.size(); ++i) {
    const QString& Name = FNames[i];
    const auto Line = std::find_if(Variables.begin(), Variables.end(), [&](const QString& L) {
      const qsizetype Equals = L.indexOf(u'=');
      return Equals > 0 &&
             QStringView(L).first(Equals).trimmed().compare(Name, Qt::CaseInsensitive) == 0;
    });
    Named[i] = ReadSourceNumber(
        Line == Variables.end() ? Name : Line->mid(Line->indexOf(u'=') + 1).trimmed());
  }
  // Prefix lines read from the end: operands are pushed, and each function or
  // operator takes its operands from the top (the left one first).
  QVarLengthArray<double, 32> Stack;
  Stack.reserve(qsizetype(FTokens.size()));
  for (auto It = FTokens.rbegin(); It != FTokens.rend(); ++It) {
    switch (It->Kind) {
    case TKind::Number:
      Stack.push_back(It->Value);
      break;
    case TKind::X:
      Stack.push_back(X);
      break;
    case TKind::Name:
      Stack.push_back(Named[It->Name]);
      break;
    case TKind::Function:
      Stack.back() = ApplyFunction(It->Index, Stack.back());
      break;
    case TKind::Operator: {
      const double Left = Stack.back();
      Stack.pop_back();
      Stack.back() = ApplyOperator(It->Operator, Left, Stack.back());
      break;
    }
    }
  }
  return Stack.back();
}

// ---- TKelExpressionSource ---------------------------------------------------------------

const TClassInfo& TKelExpressionSource::StaticClassInfo() {
  using E = TKelExpressionSource;
  constexpr double Unset = std::numeric_limits<double>::quiet_NaN();
  static const TClassInfo Info =
      TClassBuilder<E>("TKelExpressionSource", &TKelSeriesSource::StaticClassInfo())
          .String("Expression", &E::Expression, &E::SetExpression)
          // No value equals the NaN default: documents always hold the numbers.
          .Float("RangeFrom", &E::RangeFrom, &E::SetRangeFrom, Unset)
          .Float("RangeTo", &E::RangeTo, &E::SetRangeTo, Unset)
          .Float("Step", &E::Step, &E::SetStep, Unset)
          .Strings("Variables", &E::Variables, &E::SetVariables)
          .Creatable()
          .Build();
  return Info;
}

TKelExpressionSource::TKelExpressionSource(TComponent* AOwner) : TKelSeriesSource(AOwner) {}

QString TKelExpressionSource::Description() const {
  return QStringLiteral("Expression");
}

qint64 TKelExpressionSource::SampleCount(double From, double To, double Step) {
  if (Step == 0 || std::isnan(From) || std::isnan(To) || std::isnan(Step)) return 0;
  const double Span = (To - From) / Step;
  if (!(Span > 0)) return 0; // an empty range, or a step away from RangeTo
  const auto TooMany = [&] {
    return EKelError(
        FormatMsg(TMsg::ExpressionTooManyPoints, {KelFloatToStr(Span), qint64(MaxPoints)}));
  };
  if (Span > MaxPoints + 1) throw TooMany();
  // X = From + i * Step: the count the bound allows, mended where the quotient
  // rounded across a sample.
  const auto Inside = [&](qint64 i) {
    const double X = From + double(i) * Step;
    return Step > 0 ? X < To : X > To;
  };
  auto Count = static_cast<qint64>(std::ceil(Span));
  while (Count > 0 && !Inside(Count - 1))
    --Count;
  for (int i = 0; i < 4 && Inside(Count); ++i)
    ++Count;
  if (Count > MaxPoints) throw TooMany();
  return Count;
}

void TKelExpressionSource::Load() {
  TChartSeries* Target = Series();
  // A document read names the series after the source, and the series loads its
  // source then.
  if (!Target && Active()) return;
  if (FEvaluator.Expression().isEmpty()) throw EKelError(MsgText(TMsg::ExpressionEmpty));
  if (!Target) throw EKelError(MsgText(TMsg::ExpressionNoSeries));
  if (FStep == 0) throw EKelError(MsgText(TMsg::ExpressionZeroStep));
  FEvaluator.Prepare(FEvaluator.Expression());
  const qint64 Count = SampleCount(FRangeFrom, FRangeTo, FStep);
  TSeriesUpdate Update(*Target);
  Target->Clear();
  Target->ReservePoints(int(Count));
  const bool YMandatory = Target->YMandatory;
  for (qint64 i = 0; i < Count; ++i) {
    const double X = FRangeFrom + double(i) * FStep;
    const double Y = FEvaluator.Calculate(X);
    // Division by zero and values outside a function's domain leave a gap.
    if (!std::isfinite(Y))
      YMandatory ? Target->AddNullXY(X, 0) : Target->AddNullXY(0, X);
    else
      YMandatory ? Target->AddXY(X, Y) : Target->AddXY(Y, X);
  }
}

} // namespace plotiva
