/*
 * Opens the report engine's designer on the file of one layout row. The row's area decides which
 * items are declared, its Type decides the project type, and its file name is resolved in the data
 * folder. After a job opens, every project type gets the same file extensions, the area's items
 * and report variables are declared in design mode, and the designer's file-switching actions are
 * prohibited. The current folder is saved around the design call, and the job is closed after it.
 */
#include "reports/OpenReportDesigner.h"

#include "core/DataFilePath.h"
#include "core/PreservedSettings.h"
#include "platform/reportengine/ReportEngine.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/TrailingBlanks.h"
#include "reports/ReportAreas.h"
#include "reports/ReportData.h"

#include <QApplication>
#include <QDir>

namespace jornix {
namespace {

// New, Open, Save As and Exit: the designer works on this one layout file.
constexpr int ProhibitedActions[] = {524, 519, 515, 990};

} // namespace

void OpenReportDesigner(const Record& layout, QWidget* window)
{
    ReportEngine& engine = TheReportEngine();
    const int area = layout.Value(QStringLiteral("LLL_:AreaRef")).toInt();
    const QString layoutFile = DataFilePath(layout.Value(QStringLiteral("LLL_:FileName")).toString());
    const QString title = StripTrailingBlanks(layout.Value(QStringLiteral("LLL_:Description")).toString());
    const int projectType = ProjectTypeOfLayout(layout.Value(QStringLiteral("LLL_:Type")).toInt());
    // Checked before the job opens, so a bad file name costs no engine job.
    if (layoutFile.isEmpty()) {
        ShowMessageBox(
            MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Error"),
            QStringLiteral("The report layout's file name \"%1\" is not the name of a file in the "
                           "data folder.")
                .arg(StripTrailingBlanks(layout.Value(QStringLiteral("LLL_:FileName")).toString())));
        return;
    }

    // The wait cursor while the items are declared; the designer itself shows the usual cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A negative job means the engine opened none; the cursor is restored on that path too.
    const int job = engine.LlJobOpen(1);
    if (job < 0) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // Project types 1, 3 and 2 all get the same rpt, prn and bmp extensions.
    for (const int type : {1, 3, 2})
        engine.LlSetFileExtensionsA(job, type, QStringLiteral("rpt"), QStringLiteral("prn"),
                                    QStringLiteral("bmp"));
    engine.LlDefineVariableStart(job);
    engine.LlDefineFieldStart(job);
    // layout and definitions are set on data before the Define calls, which run in design mode.
    ReportData data(area, job, projectType);
    data.layout = layout;
    data.definitions = ReportData::FetchDefinitions(area);
    data.DefineAreaItems(ItemMode::Design);
    data.DefineReportVariables(ItemMode::Design);

    // The current folder is captured before the designer runs and set back after it returns.
    const QString folder = QDir::currentPath();
    for (const int action : ProhibitedActions)
        engine.LlDesignerProhibitAction(job, action);
    QApplication::restoreOverrideCursor();
    engine.LlDefineLayoutA(job, window, title, projectType, layoutFile);
    QDir::setCurrent(folder);
    engine.LlJobClose(job);
}

} // namespace jornix
