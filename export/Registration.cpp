#include "export/ExportFormat.h"
#include "export/PictureFormats.h"

namespace plotiva {

// Menu order: metafile, bitmap, JavaScript, SVG, PostScript, XAML, Flex, VRML, PCX,
// JPEG, GIF, PNG, PDF, VML. Vector and text formats take their places as they come;
// the metafile is left out (no file writer).
void RegisterExportFormats() {
  AddExportFormatClass(ExportFormatClassOf<TBMPExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TPCXExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TJPEGExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TGIFExportFormat>());
  AddExportFormatClass(ExportFormatClassOf<TPNGExportFormat>());
}

} // namespace plotiva
