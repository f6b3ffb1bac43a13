/*
 * Maps type codes to item kinds and keeps a job's named items. A case-insensitive hash holds each
 * item's value and type, and a separate list keeps the names in the order they were declared.
 * Declare checks the name and value before touching either, so a refused call changes nothing. A
 * repeated declaration only replaces the hash entry.
 */
#include "platform/reportengine/ReportItems.h"

namespace jornix {

// The test order decides combined codes: Barcode|Numeric gives Barcode. The Text bit is never
// tested, so any other code, 0 included, is text.
ReportItemKind KindOfType(quint32 type)
{
    // A stored code may combine bits: the rarer kinds are tested first.
    if (type & ReportItemType::Barcode)
        return ReportItemKind::Barcode;
    if (type & ReportItemType::Drawing)
        return ReportItemKind::Drawing;
    if (type & ReportItemType::Date)
        return ReportItemKind::Date;
    if (type & ReportItemType::Boolean)
        return ReportItemKind::Boolean;
    if (type & ReportItemType::Numeric)
        return ReportItemKind::Numeric;
    return ReportItemKind::Text;
}

bool ReportItems::Declare(const QString& name, const QString& value, quint32 type, QString* error)
{
    QString problem;
    // A name of spaces only is refused, but an accepted name is stored untrimmed.
    if (name.trimmed().isEmpty())
        problem = QStringLiteral("An item needs a name.");
    else if (name.size() > MaxNameLength)
        problem = QStringLiteral("The item name \"%1...\" is longer than %2 characters.")
                      .arg(name.left(40))
                      .arg(MaxNameLength);
    else if (value.size() > MaxValueLength)
        problem = QStringLiteral("The value of the item \"%1\" is longer than %2 characters.")
                      .arg(name)
                      .arg(MaxValueLength);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    auto found = entries_.find(name);
    if (found == entries_.end()) {
        entries_.insert(name, {value, type});
        // Names keeps the spelling of the first declaration; redeclaring in other case replaces
        // only the value and type.
        names_.append(name);
    } else {
        *found = {value, type};
    }
    return true;
}

void ReportItems::Clear()
{
    entries_.clear();
    names_.clear();
}

std::optional<ReportItemValue> ReportItems::Lookup(const QString& name) const
{
    const auto found = entries_.constFind(name);
    if (found == entries_.constEnd())
        return std::nullopt;
    return *found;
}

QString ReportItems::Value(const QString& name) const
{
    const auto found = entries_.constFind(name);
    return found == entries_.constEnd() ? QString() : found->value;
}

bool ReportItems::IsDeclared(const QString& name) const
{
    return entries_.contains(name);
}

} // namespace jornix
