// Shared by the fuzz targets: turning raw input into texts and values.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace plotiva::fuzz {

// The input as UTF-8 text (invalid sequences become replacement characters).
QString TextOf(const std::uint8_t* Data, std::size_t Size);

// The input split at NUL bytes.
QStringList PartsOf(const std::uint8_t* Data, std::size_t Size);

// Creates the offscreen GUI application the engine's fonts need, once.
void EnsureGuiApplication();

} // namespace plotiva::fuzz
