/*
 * Shows the chart's page number and page count as annotation text. ShownText formats the tool's
 * Text with both; when Text is empty or fails to format, it uses the standard page message. With
 * no chart both numbers are 1.
 */
#include "tools/PageNumTool.h"

#include "engine/AxisPanel.h"

namespace plotiva {

const TClassInfo& TPageNumTool::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TPageNumTool>("TPageNumTool", &TAnnotationTool::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

TPageNumTool::TPageNumTool(TComponent* AOwner) : TAnnotationTool(AOwner) {}

QString TPageNumTool::Description() const {
  return MsgText(TMsg::ToolPageNum);
}
QString TPageNumTool::LongDescription() const {
  return MsgText(TMsg::ToolPageNumLong);
}

QString TPageNumTool::ShownText() const {
  const TCustomAxisPanel* Chart = ParentChart();
  const int Page = Chart ? Chart->Page() : 1, Count = Chart ? Chart->NumPages() : 1;
  QString Shown;
  if (!Text().isEmpty() && TryFormatText(Text(), {Page, Count}, Shown)) return Shown;
  return FormatMsg(TMsg::PageNumText, {Page, Count});
}

} // namespace plotiva
