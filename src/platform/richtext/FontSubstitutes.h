#pragma once

// Documents and layouts name the fonts of the systems they were written on. Where those are missing, the
// fonts with the same widths (Liberation, installed with the program) stand in for them before any other, so
// that lines break where they broke there.
namespace jornix {

void PreferMetricCompatibleFonts();

} // namespace jornix
