#include "export/EPSCanvas.h"
#include "export/ExportFormat.h"
#include "export/JavascriptExport.h"
#include "export/PDFPage.h"
#include "export/PictureFormats.h"
#include "export/SVGCanvas.h"
#include "export/VMLCanvas.h"
#include "export/XAMLCanvas.h"

namespace plotiva {

// Menu order: metafile, bitmap, JavaScript, SVG, PostScript, XAML, Flex, VRML, PCX,
// JPEG, GIF, PNG, PDF, VML. Vector and text formats take their places as they come;
// the metafile is left out (no file writer).
void RegisterExportFormats() {
  AddExportFormatClass(ExportFormatClassOf<TBMPExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TJavascriptExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TSVGExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TEPSExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TXAMLExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TPCXExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TJPEGExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TGIFExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TPNGExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TPDFExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TVMLExportFormat>());
}

} // namespace plotiva
