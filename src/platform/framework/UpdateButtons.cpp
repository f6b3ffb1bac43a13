/*
 * Adds the Insert, Change and Delete buttons to a window's description through one shared lambda,
 * and gathers the control numbers the description hands back into an UpdateButtons.
 */
#include "platform/framework/UpdateButtons.h"

namespace jornix {

UpdateButtons DescribeUpdateButtons(WindowDescription& window, const UpdateButtonTips& tips)
{
    const auto button = [&window](const QString& text, const QString& image, const QString& name,
                                  const QString& tip) {
        Control control = window.Button(text, image).Name(name);
        // A blank tip is never set, so that button shows no tip; the number returned is the one
        // the description gave this button.
        if (!tip.isEmpty())
            control.Tip(tip);
        return control.Number();
    };
    UpdateButtons buttons;
    buttons.insert = button(QStringLiteral("&Insert"), QStringLiteral("WIZINS.gif"), QStringLiteral("Insert"),
                            tips.insert);
    buttons.change = button(QStringLiteral("&Change"), QStringLiteral("WIZEDIT.gif"),
                            QStringLiteral("Change"), tips.change);
    buttons.remove = button(QStringLiteral("&Delete"), QStringLiteral("WIZDEL.gif"), QStringLiteral("Delete"),
                            tips.remove);
    return buttons;
}

} // namespace jornix
