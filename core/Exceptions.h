// Exception types of the library. Each carries its (possibly translated) message.
#pragma once

#include <QString>
#include <stdexcept>

namespace plotiva {

class EKelError : public std::runtime_error {
public:
  explicit EKelError(const QString& Message)
      : std::runtime_error(Message.toStdString()), FMessage(Message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

// The chart error type raised by the engine's validations.
class EChartException : public EKelError {
public:
  using EKelError::EKelError;
};

class EAxisException : public EChartException {
public:
  using EChartException::EChartException;
};

class ELegendException : public EChartException {
public:
  using EChartException::EChartException;
};

// Naming, ownership and streaming errors of components.
class EComponentError : public EKelError {
public:
  using EKelError::EKelError;
};

// A value that cannot be turned into the property's type.
class EPropertyError : public EKelError {
public:
  using EKelError::EKelError;
};

// A stream that ends early, a length past its bytes, or text that does not parse.
class EReadError : public EKelError {
public:
  using EKelError::EKelError;
};

// A text that is not a value of the type asked for (a date-time read strictly).
class EConvertError : public EKelError {
public:
  using EKelError::EKelError;
};

} // namespace plotiva
