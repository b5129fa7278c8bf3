// Translation of forms: the walk over a window's controls that hands each caption,
// item and hint to a translator, and the hook that translates every form of the
// application when it is first shown.
#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

namespace plotiva {

// What the walk hands each text to. Captions of one container share one set of
// hotkeys: the walk brackets each container (a form, a menu bar, a menu) with
// BeginContainer and EndContainer.
class ICaptionSink {
public:
  virtual ~ICaptionSink() = default;
  virtual void BeginContainer() {}
  virtual void EndContainer() {}
  // Replaces Text by its translation; false when it stays as it was.
  virtual bool Caption(QString& Text) = 0;
};

// Visits the container's own title, then each control under it except the
// excluded ones (and those marked with KeepUntranslated): labels, buttons, group
// boxes, combo and list boxes (their items, keeping the selection), tab captions,
// menus and their items, and every hint. Each text starts from its English
// original, so walking again in another language (or English) is exact.
void WalkCaptions(QWidget* Container, ICaptionSink& Sink, const QList<QObject*>& Excluded = {});

// Translates a form through the current language's table (the "translate control"
// hook) and lays it out right to left when the language is written so.
void TranslateForm(QWidget* Form, const QList<QObject*>& Excluded = {});

// Marks a control whose texts are the user's data (series names, file names, font
// names): no walk translates it or what it holds, except its context menus.
void KeepUntranslated(QObject* Control);
// Marks a window whose title names the user's document.
void KeepTitleUntranslated(QWidget* Window);

// Translates every window of the application when it is first shown after a
// language was applied, and pages built later when they first show.
void InstallFormTranslation();
// Translates every open window again, after a change of language.
void RetranslateOpenForms();

} // namespace plotiva
