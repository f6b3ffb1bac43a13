#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace jornix {

// A Windows metafile (with or without its placeable header, as RTF keeps them) drawn by libwmf into a picture
// of the size given, white where the metafile draws nothing; a null image for bytes it cannot read or a size
// that is empty or larger than 4,000 pixels a side.
QImage DrawWindowsMetafile(QByteArrayView bytes, QSize size);

} // namespace jornix
