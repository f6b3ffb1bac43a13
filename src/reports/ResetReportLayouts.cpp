/*
 * Resets the factory report layouts by running InstallFactoryLayouts while the LLA_ and LLL_
 * tables are open, optionally after a yes/no question. During the work it shows a wait cursor,
 * sets RefreshSuppressed and shows a small frameless "Resetting" window. All three are undone
 * before any failure message is shown. GlobalResponseCode is set to Cancelled at the start and
 * becomes Completed only when the install returns an empty failure text.
 */
#include "reports/ResetReportLayouts.h"

#include "core/DataLayer.h"
#include "core/SharedState.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/WindowController.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramThreads.h"
#include "reports/InstallFactoryLayouts.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace jornix {
namespace {

const QString Question = QStringLiteral(
    "This procedure will reset the Jornix report layouts back to the original installation versions. You "
    "will "
    "want to do this if you have installed a newer version of Jornix and you want your Data Path report "
    "layouts to match the newer version. Or you may have accidentally changed or deleted a report layout and "
    "wish to correct the problem.\n\nAny new report layouts that you had created will not be deleted or "
    "reset. However, if you made changes to the report layouts that were shipped with Jornix will be lost. "
    "It "
    "is recommend that you copy these report layouts before proceeding.\n\nProceed with the Report Layout "
    "Update?");

// The small window without caption that stays while the layouts are reset.
class ResettingWindow
{
public:
    // The window is centred over the active window, or over the primary screen's available area
    // when there is none, and is shown at once.
    ResettingWindow()
    {
        window_.setObjectName(QStringLiteral("ResettingReportLayouts"));
        window_.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        window_.setFrameStyle(QFrame::Box | QFrame::Raised);
        auto* layout = new QVBoxLayout(&window_);
        layout->setContentsMargins(24, 18, 24, 18);
        layout->addWidget(new QLabel(QStringLiteral("Resetting Report Layouts..."), &window_));
        window_.adjustSize();
        QWidget* over = QApplication::activeWindow();
        const QRect area =
            over ? over->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        // Moves the window's centre onto the area's centre.
        window_.move(area.center() - window_.rect().center());
        window_.show();
    }
    // Closing in the destructor ends the window when its scope ends, whatever the install
    // returned.
    ~ResettingWindow() { window_.close(); }
    ResettingWindow(const ResettingWindow&) = delete;
    ResettingWindow& operator=(const ResettingWindow&) = delete;

private:
    QFrame window_;
};

} // namespace

// With askFirst 1 the user is asked first and told of success afterwards; any other value skips
// both messages.
void ResetReportLayouts(int askFirst)
{
    CurrentContext().GlobalResponseCode = Response::Cancelled;
    // Any answer other than Yes, including closing the box, aborts with a message.
    if (askFirst == 1 && ShowMessageBox(MessageButton::Yes | MessageButton::No, MessageIcon::Question,
                                        QStringLiteral("Reset Report Layouts?"), Question,
                                        MessageButton::Yes) != MessageButton::Yes) {
        ShowMessageBox(MessageButton::Ok, MessageIcon::Information, QStringLiteral("Information"),
                       QStringLiteral("Reset Report Layouts was aborted."));
        return;
    }
    // A nonzero Open is a failure and returns silently with the response still Cancelled. If LLL_
    // fails to open, LLA_ is closed again, so no table is left open.
    if (AccessLLA_->Open() != 0)
        return;
    if (AccessLLL_->Open() != 0) {
        AccessLLA_->Close();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RefreshSuppressed = 1;
    QString failure;
    {
        ResettingWindow window;
        YieldNow(); // the window shows before the work starts
        failure = InstallFactoryLayouts();
    }
    QApplication::restoreOverrideCursor();
    // The tables are closed in the reverse order of opening.
    AccessLLL_->Close();
    AccessLLA_->Close();
    RefreshSuppressed = 0;
    // A non-empty text from InstallFactoryLayouts is a failure; it is shown as is, and the
    // response stays Cancelled.
    if (!failure.isEmpty()) {
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Reset Report Layouts"),
                       failure);
        return;
    }
    CurrentContext().GlobalResponseCode = Response::Completed;
    if (askFirst == 1)
        ShowMessageBox(MessageButton::Ok, MessageIcon::Information, QStringLiteral("Information"),
                       QStringLiteral("Report Layouts were reset."));
}

} // namespace jornix
