#pragma once

#include "platform/framework/WindowDescription.h"

#include <QString>

#include <functional>

namespace jornix {

struct FormButtons
{
    int help = 0, ok = 0, cancel = 0;
};

// The row under a form, a select list or a dialog: the help button at the left end (none without help: the
// document component's windows have none) and what `more` describes after it; at the right the button that
// completes (the default one, "OK" unless named otherwise) and "Cancel".
FormButtons DescribeFormButtons(WindowDescription& window, const std::function<void()>& more = {},
                                const QString& okText = QStringLiteral("OK"), bool withHelp = true);

} // namespace jornix
