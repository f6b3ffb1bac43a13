#pragma once

#include <QString>

#include <functional>

namespace jornix {

class Catalogue;

// The owner password of the enciphered record files of the data folder.
inline constexpr auto OwnerPassword = "QXVRTN{5D2E9A41-7C3B-4F86-A0D9-1E6B3C8F2A47}QXVRTN";
// The salt of the record files' key, derived from the owner password once per process.
inline constexpr auto OwnerKeySalt = "Jornix record file key, version 1";

// The program's eleven tables (ten in eight record files of the data folder, the version-1.0 log in a file
// that the user picks) and those that the libraries above core add beside them. Fields are numbered from 0 in
// their record order; memos and BLOBs follow them.
// Memos are fields of their table, so filter and sort expressions reach them by name ("LOG:LogMiniNotes").
Catalogue& JornixCatalogue();

// A library above core that keeps a table of its own beside Jornix's (the journal's plain copies of the log
// events' notes, journal/LogDocumentText.h) adds it here; the program does so at its start, before anything
// reads the catalogue, as it fills the table of procedures. Adding after the catalogue was first read is a
// fault of the program and ends it.
void AddToJornixCatalogue(std::function<void(Catalogue&)> addition);

} // namespace jornix
