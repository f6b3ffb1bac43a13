#pragma once

#include <QString>

// The print options a new layout of each area starts with, packed as a layout's memo holds them; the factory
// layouts hold the same unless they sort or group otherwise. Written once here for the tests that check them.
namespace jornix::test {

inline const QString LogEventOptions = QStringLiteral("5|1|0|1|0|0|");
inline const QString TaskOptions = QStringLiteral("12|1|1|0|0|1|0|0|1|0|0|1|1|");
inline const QString ContactOptions = QStringLiteral("1|1|");
inline const QString ReminderOptions = QStringLiteral("7|1|1|1|1|1|0|0|");
// The sticky notes and the scrap book: one value, as the contacts.
inline const QString OneRecordOptions = QStringLiteral("1|1|");

} // namespace jornix::test
