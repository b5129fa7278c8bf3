// An annotation that shows the chart's current page and its page count.
//
// Choices: Text is the format, with a %d for the page and a %d for the count; an
// empty Text, or one that does not fit those two numbers, shows the translatable
// "Page %d of %d". Otherwise it is an annotation like any other (position, shape,
// callout).
#pragma once

#include "tools/AnnotationTool.h"

namespace plotiva {

class TPageNumTool : public TAnnotationTool {
  KEL_CLASS_INFO()
public:
  explicit TPageNumTool(TComponent* AOwner = nullptr);

  QString Description() const override;
  QString LongDescription() const override;

protected:
  QString ShownText() const override;
};

} // namespace plotiva
