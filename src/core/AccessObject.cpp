/*
 * Adds each table's own rules to the framework's file manager: values for new records, a
 * time-of-day id that is moved to the next free value, checks that listed fields hold allowed
 * numbers, a refresh broadcast after writes, side files removed with a deleted record, and records
 * that a delete refuses. Init must run first. It finds the table by prefix, initialises the base
 * on it, resolves each value list's field to a field number, and publishes the object through the
 * caller's pointer. Kill sets that pointer back to null. Each write override calls the base
 * operation first and then AfterWrite.
 */
#include "core/AccessObject.h"

#include "core/BroadcastRefresh.h"
#include "core/Tables.h"
#include "platform/runtime/CaselessFile.h"
#include "platform/runtime/Clock.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"

#include <QFileInfo>

#include <algorithm>

namespace jornix {
namespace {

// Whether a record of the table, or the row of an open new-record form, holds this value in the field, read
// through a key that starts with it.
bool ValueTaken(Table& table, int field, qint32 value)
{
    // Only the first key whose leading component is the field is used, because the loop returns
    // from inside. With no such key, or when the view fails, the function answers false, and the
    // caller then keeps its id.
    for (int key = 0; key < table.KeyCount(); ++key) {
        if (table.Key(key).components.front() != field)
            continue;
        View view(table);
        view.SetOrder(key);
        view.SetListPrimedRows(true); // an open form's row holds its id too
        qint64 count = 0;
        if (!view.SetRange({value}, {value}) || !view.Count(count))
            return false;
        return count > 0;
    }
    return false;
}

} // namespace

void AccessObject::Init(ErrorReporter& errors, FileManager*& reference)
{
    Table* table = JornixCatalogue().FindTable(rules_.prefix);
    // qFatal ends the process; a prefix that is not in the catalogue cannot be recovered from
    // here.
    if (!table)
        qFatal("The table %s is not in the catalogue", qPrintable(rules_.prefix));
    FileManager::Init(*table, errors);
    listFields_.clear();
    for (const ValueList& list : rules_.valueLists) {
        // listFields_ follows the order of rules_.valueLists index by index, and ValidateField
        // relies on that to find a field's list.
        listFields_.push_back(table->RequireField(list.field));
    }
    reference_ = &reference;
    // The caller's pointer is kept so that Kill can reset it to null.
    reference = this;
}

void AccessObject::Kill()
{
    FileManager::Kill();
    // The null check lets Kill run safely on an object whose Init never ran.
    if (reference_)
        *reference_ = nullptr;
    reference_ = nullptr;
}

void AccessObject::SetFieldDefaults()
{
    Record& buffer = Buffer();
    // The rule defaults are written first, then the id, and the base SetFieldDefaults is called
    // last.
    for (const auto& [field, value] : rules_.defaults)
        buffer.SetValue(field, value);
    if (!rules_.timeOfDayIdField.isEmpty()) {
        // Two records primed in the same hundredth of a second would share an id: take the next free one.
        const int field = GetTable().RequireField(rules_.timeOfDayIdField);
        // The id is moved up only while the table is open. For example, if Clock gives 4500000 and
        // a record or an open form's row already holds it, the loop tries 4500001, and so on.
        qint32 id = Clock();
        if (GetTable().OpenCount() > 0) {
            while (ValueTaken(GetTable(), field, id))
                ++id;
        }
        buffer.SetValue(field, id);
    }
    FileManager::SetFieldDefaults();
}

int AccessObject::ValidateField(int field, bool showMessages)
{
    int level = FileManager::ValidateField(field, showMessages);
    const auto found = std::find(listFields_.begin(), listFields_.end(), field);
    if (found == listFields_.end())
        return level;
    // The distance from the start of listFields_ gives the index into rules_.valueLists.
    const ValueList& list = rules_.valueLists[std::size_t(found - listFields_.begin())];
    const qint32 value = Buffer().Long(field);
    // An out-of-list value raises the level to Notify even when the base said Benign. For example,
    // a task Priority of 4 is not in {1, 2, 3}. With showMessages set, any non-Benign level,
    // including one the base returned, is replaced by the result of the list message.
    if (std::find(list.values.begin(), list.values.end(), value) == list.values.end())
        level = Severity::Notify;
    if (level != Severity::Benign && showMessages)
        level = Errors().Throw(ErrorId::FieldNotInList, {{}, {}, list.fieldText, list.listText});
    return level;
}

void AccessObject::AfterWrite()
{
    if (rules_.refreshAfterWrites)
        BroadcastRefresh();
}

int AccessObject::Insert()
{
    const int level = FileManager::Insert();
    // AfterWrite runs whatever level the insert returned.
    AfterWrite();
    return level;
}

int AccessObject::UpdateQuiet()
{
    const int level = FileManager::UpdateQuiet();
    AfterWrite();
    return level;
}

QStringList AccessObject::SideFilesOfBuffer() const
{
    const int key = GetTable().AutoNumberKey();
    if (rules_.sideFiles.isEmpty() || key < 0)
        return {};
    // The record's number is the first component of the table's auto-number key. For example,
    // number 42 with the name "l_%1.wav" gives l_42.wav in the folder of the table's file.
    const QString number = QString::number(Buffer().Long(GetTable().Key(key).components.front()));
    // The side files lie in the data folder, beside the table's record file.
    const QString folder = QFileInfo(GetTable().FilePath()).absolutePath() + QLatin1Char('/');
    QStringList paths;
    for (const QString& name : rules_.sideFiles)
        paths << CaselessFilePath(folder, name.arg(number));
    return paths;
}

QString AccessObject::DeleteRefused(const Record& stored) const
{
    // An empty reason from keeps lets the delete go ahead, and while passKept_ is set the rule is
    // not asked at all.
    return rules_.keeps && !passKept_ ? rules_.keeps(stored) : QString();
}

int AccessObject::DeleteRecord()
{
    // The paths are read from the buffer before the delete runs. The files are removed only when
    // the delete returned Benign.
    const QStringList sideFiles = SideFilesOfBuffer();
    const int level = FileManager::DeleteRecord();
    if (level == Severity::Benign)
        RemoveFilesAfterCommit(sideFiles);
    AfterWrite();
    return level;
}

} // namespace jornix
