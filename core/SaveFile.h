// Writing files so that a failed write never destroys or truncates what was there.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace plotiva {

// Streams the file's content into Device; throws to give up (nothing is written).
using TFileWriter = std::function<void(QIODevice& Device)>;

// Writes the file at Path through Write into a temporary file beside it, which takes
// the file's name only when every byte reached the disk. Throws EKelError
// "Cannot write '<path>': <cause>" otherwise ("No space left on device", "File too
// large"); the previous file is then untouched and no partial file is left. A path
// naming a device or pipe is written in place, every write checked.
void SaveFile(const QString& Path, const TFileWriter& Write);
void SaveFile(const QString& Path, const QByteArray& Bytes);

} // namespace plotiva
