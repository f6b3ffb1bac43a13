#pragma once

#include <QByteArrayView>
#include <QString>

// Text that other programs wrote (text files, pages, the notes of older logs) comes without a word on its
// encoding. One rule reads it everywhere: a byte-order mark says UTF-8, UTF-16 LE or UTF-16 BE (the mark is
// not part of the text); bytes that are valid UTF-8 are UTF-8; anything else is Windows-1252, the 8-bit text
// of the Windows era, in which every byte is a character and nothing is lost.
namespace jornix {

QString DecodeTextFromOutside(QByteArrayView bytes);

// The bytes as Windows-1252: Latin-1 with the printable characters Windows put at 0x80 to 0x9F; the five
// bytes it left unused stay the control characters of the same number.
QString DecodeWindows1252(QByteArrayView bytes);

} // namespace jornix
