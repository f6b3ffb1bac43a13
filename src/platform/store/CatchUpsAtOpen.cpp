/*
 * Brings a record file up to date when a table opens it: the table's abandoned primed rows are
 * removed, then each table of the owner catalogue that shares this file path and has word index
 * fields is caught up.
 */
#include "platform/store/CatchUpsAtOpen.h"

#include "platform/store/Catalogue.h"
#include "platform/store/Table.h"
#include "platform/store/WordIndex.h"

namespace jornix {

void CatchUpsAtOpen::Run(Table& table)
{
    RecordFile* file = table.File();
    if (!file)
        return;
    table.RemoveAbandonedPrimedRows();
    const Catalogue& catalogue = table.OwnerCatalogue();
    for (int index = 0; index < catalogue.TableCount(); ++index) {
        Table& other = catalogue.TableAt(index);
        if (other.FilePath() == table.FilePath() && !other.WordIndexFields().empty())
            WordIndex::CatchUp(*file, other);
    }
}

} // namespace jornix
