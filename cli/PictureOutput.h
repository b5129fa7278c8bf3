// Writing a chart as a picture through the export format of the output's extension,
// with the picture options of the command line.
#pragma once

#include "cli/Arguments.h"

#include <vector>

namespace plotiva {
class TCustomKelPanel;
}

namespace plotiva::cli {

// --dpi --quality --gray --compression --colors --dither --reduction --svg-groups
// --svg-antialias
const std::vector<TOptionDef>& PictureOptionDefs();
// Saves Panel at Width x Height to Output; an extension no format writes, or an
// option the format does not take, is a usage error.
void SavePicture(TCustomKelPanel& Panel, const QString& Output, int Width, int Height,
                 const TArguments& Parsed);

} // namespace plotiva::cli
