// Answers to the document's questions, set by the test, with a record of what was asked.
#pragma once

#include "app/DocumentController.h"

#include <QStringList>
#include <optional>

namespace plotiva::test {

class TScriptedPrompts : public IDocumentPrompts {
public:
  TSaveAnswer Answer = TSaveAnswer::Cancel;
  std::optional<QString> SaveName; // nothing: the save dialog is cancelled
  std::optional<QString> OpenName;
  bool Confirmed = true;
  QStringList Questions;
  QStringList Errors;

  TSaveAnswer AskSave(const QString& Question) override {
    Questions << Question;
    return Answer;
  }
  std::optional<QString> OpenFileName() override { return OpenName; }
  std::optional<QString> SaveFileName(const QString&) override { return SaveName; }
  void ShowError(const QString& Message) override { Errors << Message; }
  bool Confirm(const QString&) override { return Confirmed; }
};

} // namespace plotiva::test
