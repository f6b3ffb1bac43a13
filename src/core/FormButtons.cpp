/*
 * Describes the button row under a form or dialog and returns the control numbers given to its
 * help, OK and Cancel buttons.
 */
#include "core/FormButtons.h"

namespace jornix {

FormButtons DescribeFormButtons(WindowDescription& window, const std::function<void()>& more,
                                const QString& okText, bool withHelp)
{
    FormButtons buttons;
    window.Row([&] {
        if (withHelp)
            buttons.help = window.Button({}, QStringLiteral("help.gif")).Name(QStringLiteral("Help"));
        if (more)
            more();
        // The spacer pushes OK and Cancel to the right, after what more() adds.
        window.Spacer();
        buttons.ok = window.Button(okText, QStringLiteral("OKButton.gif")).Default();
        buttons.cancel = window.Button(QStringLiteral("Cancel"), QStringLiteral("CancelButton.gif"));
    });
    return buttons;
}

} // namespace jornix
