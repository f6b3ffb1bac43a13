/*
 * Drives the report layout designer end to end in GUI tests. Each test writes or names a layout
 * file and starts a design run on a procedure thread through DesignRun. It then triggers the
 * designer's actions, types formulas and answers message boxes through MessageRecorder, and checks
 * the document, the bytes on disk and drawn pictures. The helpers find visible top-level widgets,
 * count pixels, trigger named actions and wait for program threads after each step, so every check
 * sees settled state. Tests end by closing the designer so the run's thread returns, and
 * DesignRun's destructor closes a designer that a failed test left open.
 */
#include "platform/reportengine/FormulaEditor.h"
#include "platform/reportengine/LayoutCanvas.h"
#include "platform/reportengine/LayoutDesigner.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/reportengine/ObjectPropertiesPanel.h"
#include "platform/reportengine/PreviewWindow.h"
#include "platform/reportengine/PrinterOutput.h"
#include "platform/reportengine/ReportJobs.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/ProgramWindow.h"

#include "platform/framework/MessageRecorder.h"
#include "platform/reportengine/ReportRuns.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Registers ProjectType with the meta-type system so a QTest data column can hold it, as
// aMissingFileStartsAnEmptyLayoutOfTheProjectType_data does.
Q_DECLARE_METATYPE(jornix::ProjectType)

using namespace jornix;
using namespace jornix::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests use it to compare a file's bytes before and after a run.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside a void helper only returns from the helper: the failure is recorded, but the
// calling test keeps running.
void WriteBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// How many pixels of the picture in the rectangle are of the kind.
int Pixels(const QImage& picture, const QRect& area, const std::function<bool(QRgb)>& kind)
{
    // Converting to RGB32 makes pixel() give a packed QRgb whatever the source format. The loops
    // clamp to the image, so only the part of the area inside the picture is counted. QRect(0, 0,
    // 595, 100) covers x 0..594 and y 0..99, because right() and bottom() are inclusive.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int found = 0;
    for (int y = std::max(area.top(), 0); y <= area.bottom() && y < image.height(); ++y)
        for (int x = std::max(area.left(), 0); x <= area.right() && x < image.width(); ++x)
            found += kind(image.pixel(x, y));
    return found;
}

int Ink(const QImage& picture, const QRect& area)
{
    // A pixel counts as ink when its grey level is below 128: black text at 0 counts, white paper
    // at 255 does not.
    return Pixels(picture, area, [](QRgb pixel) { return qGray(pixel) < 128; });
}

// Returns the first visible top-level widget of type T, in the order topLevelWidgets gives, whose
// object name matches; an empty name accepts any. Returns nullptr when none is shown.
template <class T> T* Visible(const QString& name = {})
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget);
            found && found->isVisible() && (name.isEmpty() || found->objectName() == name))
            return found;
    return nullptr;
}

// A design run as the layout form starts it: a thread with its own window opens a design job, declares the
// items with their sample values and runs the designer.
struct DesignRun
{
    // Shared between the test thread and the design thread, which calls the Ll methods on it.
    ReportJobs engine;
    ThreadNumber thread = 0;
    // Points at the caller widget on the design thread's stack. It is valid only while
    // LlDefineLayoutA runs and is reset to null before that widget goes out of scope.
    QWidget* callerWindow = nullptr;
    // Overwritten with LlDefineLayoutA's return value; CloseUnchanged expects ReportResult::Ok.
    int result = 1;
    // Set last, after the job is closed, so a true value means the whole design call has returned.
    bool finished = false;

    // The lambda captures this, so the DesignRun must outlive the thread; the destructor waits for
    // it. The tests expect the designer to be visible once Start returns.
    void Start(const QString& file, ProjectType type, bool prohibit = true)
    {
        thread = StartProcedureThread([this, file, type, prohibit] {
            QWidget caller;
            caller.setWindowTitle(QStringLiteral("Layout Form"));
            callerWindow = &caller;
            ProgramWindow window(&caller);
            window.Show();
            const int job = engine.LlJobOpen(1);
            // The tests rely on these extensions: the sketch jx_1.bmp and the printer file
            // jx_page.prn sit beside the layout under these names.
            engine.LlSetFileExtensionsA(job, int(type), QStringLiteral("rpt"), QStringLiteral("prn"),
                                        QStringLiteral("bmp"));
            engine.LlDefineVariableStart(job);
            engine.LlDefineFieldStart(job);
            const QList<std::pair<QString, quint32>> items{{"Task.Num", ReportItemType::Numeric},
                                                           {"Task.Description", ReportItemType::Text},
                                                           {"Task.DueDate", ReportItemType::Date},
                                                           {"Task.Completed", ReportItemType::Boolean}};
            // Gives each item a sample value by type. A text item shows its own name, so
            // Task.Description shows "Task.Description". A numeric item shows "999999", a date
            // gets a fixed number string, and anything else, here the Boolean, gets "1".
            const auto sample = [](const QString& name, quint32 type) {
                return type == ReportItemType::Text      ? name
                       : type == ReportItemType::Numeric ? QStringLiteral("999999")
                       : type == ReportItemType::Date    ? QStringLiteral("2461000")
                                                         : QStringLiteral("1");
            };
            // Only a list project declares the items as fields too; every project type declares
            // them as variables.
            for (const auto& [name, itemType] : items) {
                if (type == ProjectType::List)
                    engine.LlDefineFieldExtA(job, name, sample(name, itemType), itemType, 0);
                engine.LlDefineVariableExtA(job, name, sample(name, itemType), itemType, 0);
            }
            // Both ReportOptions names are text variables in every project type, with their own
            // name as the sample value.
            for (const char* name : {"ReportOptions.Description", "ReportOptions.LoginName"})
                engine.LlDefineVariableExtA(job, QLatin1String(name), QLatin1String(name),
                                            ReportItemType::Text, 0);
            // theProhibitedActionsAreAbsent compares the designer's actions and shortcuts with and
            // without these calls.
            if (prohibit)
                for (int action : {524, 519, 515, 990})
                    engine.LlDesignerProhibitAction(job, action);
            // Blocks this thread until the designer closes; meanwhile the test thread drives the
            // designer.
            result = engine.LlDefineLayoutA(job, &caller, QStringLiteral("Task List"), int(type), file);
            engine.LlJobClose(job);
            callerWindow = nullptr;
            finished = true;
        });
        QVERIFY(WaitForProgramThreads());
    }

    LayoutDesigner* Designer() const { return Visible<LayoutDesigner>(); }

    // A test that failed half-way leaves its designer open: it is closed without saving.
    ~DesignRun()
    {
        // Returns when the run already ended or its thread is gone. Otherwise a No answer is
        // queued so any save question leaves the file as it was.
        if (finished || !ThreadIsActive(thread))
            return;
        MessageRecorder boxes;
        boxes.answers = {MessageButton::No};
        if (LayoutDesigner* designer = Designer())
            designer->close();
        WaitForProgramThreads();
    }
};

// Finds the action by object name, requires it to be enabled, triggers it and waits until program
// threads settle, so dialogs it opens are visible to the next check.
void Trigger(LayoutDesigner* designer, const char* action)
{
    QVERIFY(designer);
    auto* found = designer->findChild<QAction*>(QLatin1String(action));
    QVERIFY2(found, action);
    QVERIFY2(found->isEnabled(), action);
    found->trigger();
    QVERIFY(WaitForProgramThreads());
}

// Types a formula into the open formula editor and confirms it.
void EnterFormula(const QString& formula)
{
    // The OK button must be enabled, that is, the formula must parse; otherwise the editor's
    // Problem() text becomes the failure message. After the click, the editor must be hidden.
    FormulaEditor* editor = Visible<FormulaEditor>();
    QVERIFY(editor);
    editor->findChild<QPlainTextEdit*>(QStringLiteral("formulaText"))->setPlainText(formula);
    auto* ok = editor->findChild<QPushButton*>(QStringLiteral("formulaOk"));
    QVERIFY2(ok->isEnabled(), qPrintable(editor->Problem()));
    ok->click();
    QVERIFY(WaitForProgramThreads());
    QVERIFY(!Visible<FormulaEditor>());
}

// The rows of tableColumns are the selected table's columns; the current cell tells actionEditCell
// which formula to edit.
void SelectCell(LayoutDesigner* designer, int row, int column)
{
    auto* columns = designer->findChild<QTableWidget*>(QStringLiteral("tableColumns"));
    QVERIFY(columns && columns->isVisible());
    columns->setCurrentCell(row, column);
}

// A list layout holding a heading text at (0, 0) and a table at (0, 20). The table has one column
// "Task" of width 40, a header cell holding the quoted literal "Task" and a data cell holding
// Task.Description. Tests compare saved files and undone paper settings against a fresh call, so
// changing it changes their expectations.
ReportLayout FixtureLayout()
{
    ReportLayout layout;
    layout.projectType = ProjectType::List;
    LayoutObject text = LayoutDocument::NewObject(ObjectKind::Text, {0, 0}, QStringLiteral("Heading"));
    LayoutObject table = LayoutDocument::NewObject(ObjectKind::Table, {0, 20}, QStringLiteral("Rows"));
    table.table.columns.push_back({QStringLiteral("Task"), 40});
    table.table.headerLines.front().cells.push_back({QStringLiteral("\"Task\""), {}});
    table.table.dataLines.front().cells.push_back({QStringLiteral("Task.Description"), {}});
    layout.Layer(LayoutLayer::EveryPage) = {text, table};
    return layout;
}

} // namespace

// All tests share folder_, so each uses its own file names. Data rows of one test reuse a name,
// and FixtureFile rewrites that file each time.
class TestLayoutDesigner : public QObject
{
    Q_OBJECT

    QTemporaryDir folder_;
    QString File(const QString& name) const { return folder_.filePath(name); }
    // A layout file with a heading and a table of one column.
    QString FixtureFile(const QString& name) const
    {
        QString error;
        if (!WriteLayoutFile(File(name), FixtureLayout(), error))
            qFatal("%s", qPrintable(error));
        return File(name);
    }

    // Closes the designer of the run without changes to save and waits for the call to return.
    void CloseUnchanged(DesignRun& run)
    {
        Trigger(run.Designer(), "actionClose");
        QVERIFY(run.finished);
        QCOMPARE(run.result, ReportResult::Ok);
    }

private slots:
    // Ends the procedure threads once every test has run.
    void cleanupTestCase() { EndProgramThreads(); }

    void aScriptOfUserStepsGivesAListLayoutThatIsSaved()
    {
        // An empty layout is written first so that saving has a previous version to keep as the
        // backup.
        const QString path = File(QStringLiteral("jx_1.rpt"));
        ReportLayout previous;
        QString error;
        QVERIFY(WriteLayoutFile(path, previous, error));
        const QByteArray before = Contents(path);

        MessageRecorder boxes;
        DesignRun run;
        // Start gets the name without an extension. Reading jx_1.rpt afterwards shows the designer
        // appends the layout extension given in LlSetFileExtensionsA.
        run.Start(File(QStringLiteral("jx_1")), ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        QVERIFY(designer);
        QCOMPARE(designer->windowTitle(), QStringLiteral("Task List"));
        QVERIFY(!run.callerWindow->isEnabled()); // the caller's thread waits in the designer

        Trigger(designer, "actionInsertTable");
        Trigger(designer, "actionAddColumn");
        Trigger(designer, "actionAddColumn");
        const QStringList fields{"Task.Description", "Task.Num"};
        // Row 0 and row 1 of the column table are the two new columns; FirstFormulaColumn + 1 is
        // the cell whose formula the loop sets.
        for (int column = 0; column < 2; ++column) {
            SelectCell(designer, column, ObjectPropertiesPanel::FirstFormulaColumn + 1);
            Trigger(designer, "actionEditCell");
            EnterFormula(fields[column]);
        }
        Trigger(designer, "actionInsertText");
        Trigger(designer, "actionEditTextLine");
        EnterFormula(QStringLiteral("ReportOptions.Description & \" - open tasks\""));
        Trigger(designer, "actionSave");
        // A first save over an existing file must ask nothing.
        QVERIFY(boxes.boxes.isEmpty());

        ReportLayout saved;
        QVERIFY2(ReadLayoutFile(path, saved, error), qPrintable(error));
        // The file read back must equal the document in memory, not just contain the edited parts.
        QCOMPARE(saved, designer->Document().Layout());
        const std::vector<LayoutObject>& objects = saved.Layer(LayoutLayer::EveryPage);
        // Objects keep their insertion order: the table inserted first is object 0, the text is
        // object 1.
        QCOMPARE(objects.size(), std::size_t(2));
        QCOMPARE(objects[0].kind, ObjectKind::Table);
        QCOMPARE(objects[0].table.columns.size(), std::size_t(2));
        QCOMPARE(objects[0].table.dataLines.front().cells[0].formula, fields[0]);
        QCOMPARE(objects[0].table.dataLines.front().cells[1].formula, fields[1]);
        QCOMPARE(objects[1].lines, QStringList{"ReportOptions.Description & \" - open tasks\""});
        // The backup holds the exact bytes of the empty layout written before the run.
        QCOMPARE(Contents(LayoutBackupPath(path)), before);
        // The sketch shows page 1 with the sample values.
        const QImage sketch(File(QStringLiteral("jx_1.bmp")));
        QCOMPARE(sketch.size(), QSize(595, 842)); // A4 at 72 dots per inch
        // More than 100 dark pixels in the top 100 rows show that the heading text, drawn with
        // sample values, reached the sketch.
        QVERIFY(Ink(sketch, QRect(0, 0, 595, 100)) > 100);
        SavePicture(designer, QStringLiteral("designer-list"));

        CloseUnchanged(run);
        QVERIFY(boxes.boxes.isEmpty()); // nothing left to save: no question

        // The saved layout prints its columns for three records.
        ReportJobs engine;
        const int job =
            StartPdf(engine, int(ProjectType::List), path, folder_.path(), QStringLiteral("tasks.pdf"));
        engine.LlDefineVariableExtA(job, QStringLiteral("ReportOptions.Description"),
                                    QStringLiteral("Weekly"), ReportItemType::Text, 0);
        QCOMPARE(engine.LlPrint(job), ReportResult::Ok);
        // Each record sets the two list fields and prints one row, so Task.Num runs 701, 702, 703.
        for (int record = 1; record <= 3; ++record) {
            engine.LlDefineFieldExtA(job, QStringLiteral("Task.Description"),
                                     QStringLiteral("Errand %1").arg(record), ReportItemType::Text, 0);
            engine.LlDefineFieldExtA(job, QStringLiteral("Task.Num"), QString::number(700 + record),
                                     ReportItemType::Numeric, 0);
            PrintListRecord(engine, job);
        }
        QCOMPARE(engine.LlPrintFieldsEnd(job), ReportResult::Ok);
        QCOMPARE(engine.LlPrintEnd(job, 0), ReportResult::Ok);
        engine.LlJobClose(job);
        const QStringList pages = PdfPages(File(QStringLiteral("tasks.pdf")));
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(QStringLiteral("Weekly - open tasks")), qPrintable(pages[0]));
        // The headers of the two added columns are expected to read "Column 1" and "Column 2";
        // each regex returns its first group for every match, in page order.
        QCOMPARE(Captures(pages[0], QStringLiteral("(Column \\d)")), (QStringList{"Column 1", "Column 2"}));
        QCOMPARE(Captures(pages[0], QStringLiteral("Errand (\\d) +70\\d")), (QStringList{"1", "2", "3"}));
        QCOMPARE(Captures(pages[0], QStringLiteral("Errand \\d +(70\\d)")),
                 (QStringList{"701", "702", "703"}));
    }

    void undoGivesBackTheLayoutBeforeEachKindOfChange_data()
    {
        // selected is the object index chosen before the command; -1 means nothing is selected. In
        // the fixture, 0 is the heading and 1 is the table.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selected");
        QTest::newRow("add") << "actionInsertRectangle" << -1;
        QTest::newRow("move") << "actionMoveRight" << 0;
        QTest::newRow("resize") << "actionTaller" << 0;
        QTest::newRow("property") << "fontBold" << 0;
        QTest::newRow("delete") << "actionDelete" << 1;
        QTest::newRow("z-order") << "actionBringToFront" << 0;
        QTest::newRow("column") << "actionAddColumn" << 1;
        QTest::newRow("column formula") << "actionEditCell" << 1;
        QTest::newRow("paste") << "actionPaste" << 0;
        QTest::newRow("page") << "paperOrientation" << -1;
    }

    void undoGivesBackTheLayoutBeforeEachKindOfChange()
    {
        QFETCH(QString, command);
        QFETCH(int, selected);
        const QString path = FixtureFile(QStringLiteral("jx_undo.rpt"));
        QString error;
        MessageRecorder boxes;
        boxes.answers = {MessageButton::No};
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        // The reference stays valid while the designer is open; the test reads the layout through
        // it before and after each command.
        LayoutDocument& document = designer->Document();
        if (selected >= 0)
            document.Select({selected});
        // Paste needs something on the clipboard, so the copy is done before the before snapshot.
        if (command == QLatin1String("actionPaste"))
            Trigger(designer, "actionCopy");
        // The snapshot is taken after selecting and copying, so only the command under test must
        // change the layout.
        const ReportLayout before = document.Layout();

        if (command == QLatin1String("fontBold")) {
            designer->findChild<QCheckBox*>(command)->click();
        } else if (command == QLatin1String("paperOrientation")) {
            auto* orientation = designer->findChild<QComboBox*>(command);
            orientation->setCurrentIndex(1);
            // setCurrentIndex does not emit activated, which Qt sends only for user choices, so
            // the signal is emitted by hand to reach the designer's handler.
            emit orientation->activated(1);
        } else if (command == QLatin1String("actionEditCell")) {
            SelectCell(designer, 0, ObjectPropertiesPanel::FirstFormulaColumn + 1);
            Trigger(designer, "actionEditCell");
            EnterFormula(QStringLiteral("Task.Num"));
        } else {
            Trigger(designer, qPrintable(command));
        }
        const ReportLayout after = document.Layout();
        QVERIFY(after != before);
        QVERIFY(designer->IsModified());
        // Undo must restore the exact layout and clear the modified flag; redo must give back the
        // changed layout.
        Trigger(designer, "actionUndo");
        QVERIFY(document.Layout() == before);
        QVERIFY(!designer->IsModified());
        Trigger(designer, "actionRedo");
        QVERIFY(document.Layout() == after);

        Trigger(designer, "actionClose");
        // The redone change is still unsaved, so closing asks once; the answer No leaves the
        // fixture file as it was.
        QCOMPARE(boxes.boxes.size(), 1); // No: the file stays as it was
        QVERIFY(run.finished);
        ReportLayout kept;
        QVERIFY(ReadLayoutFile(path, kept, error));
        QVERIFY(kept == FixtureLayout());
    }

    void closingWithChangesAsksWhetherToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Cancel keeps the designer open") << int(MessageButton::Cancel) << false << false;
        QTest::newRow("No leaves the file unchanged") << int(MessageButton::No) << true << false;
        QTest::newRow("Yes saves") << int(MessageButton::Yes) << true << true;
    }

    // The answer comes from the data row. The close box goes through the window's close event
    // rather than actionClose, so both ways of closing ask the same question.
    void closingWithChangesAsksWhetherToSave()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        const QString path = FixtureFile(QStringLiteral("jx_close.rpt"));
        const QByteArray before = Contents(path);
        MessageRecorder boxes;
        boxes.answers = {answer};
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        Trigger(designer, "actionInsertLine");
        designer->close(); // the close box
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, MessageIcon::Question);
        // The question must offer all three buttons; the row's answer then decides whether the
        // designer closes and whether the file changes.
        QCOMPARE(boxes.boxes[0].buttons, MessageButton::Yes | MessageButton::No | MessageButton::Cancel);
        QCOMPARE(run.finished, closes);
        QCOMPARE(Contents(path) != before, saved);
        // After Cancel the designer is still open and modified. A second close answered No must
        // end the run and leave the file's bytes untouched.
        if (!closes) {
            QVERIFY(designer->isVisible());
            QVERIFY(designer->IsModified());
            boxes.answers = {MessageButton::No};
            Trigger(designer, "actionClose");
            QVERIFY(run.finished);
            QCOMPARE(Contents(path), before);
        }
    }

    void theFormulaTreeOffersEveryDeclaredName()
    {
        DesignRun run;
        run.Start(File(QStringLiteral("jx_tree")), ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        Trigger(designer, "actionInsertText");
        Trigger(designer, "actionEditCondition");
        FormulaEditor* editor = Visible<FormulaEditor>();
        QVERIFY(editor);
        // The editor must offer every declared variable and field, plus functions such as Cond(
        // and Date$(.
        const QStringList offered = editor->OfferedNames();
        for (const char* name : {"Task.Num", "Task.Description", "Task.DueDate", "Task.Completed",
                                 "ReportOptions.Description", "ReportOptions.LoginName", "Cond(", "Date$("})
            QVERIFY2(offered.contains(QLatin1String(name)), name);
        // A double-click on a name puts it into the formula.
        auto* tree = editor->findChild<QTreeWidget*>(QStringLiteral("formulaTree"));
        // Top-level item 1 is expected to be the group of fields, whose child 1 is
        // Task.Description, the second declared item.
        QTreeWidgetItem* fields = tree->topLevelItem(1);
        // The signal is emitted directly in place of a double-click; activating a name must put
        // exactly that name into the formula text.
        emit tree->itemActivated(fields->child(1), 0);
        QCOMPARE(editor->FormulaText(), QStringLiteral("Task.Description"));
        editor->findChild<QPlainTextEdit*>(QStringLiteral("formulaText"))
            ->setPlainText(QStringLiteral("Cond(Task.Completed, \"Done: \", \"Open: \") & Task.Description"));
        SavePicture(editor, QStringLiteral("formula-editor"));
        SavePicture(designer, QStringLiteral("designer-text"));
        // Cancel drops the typed formula; the text object is still unsaved, so CloseWithoutSaving
        // answers the save question with No.
        editor->findChild<QPushButton*>(QStringLiteral("formulaCancel"))->click();
        QVERIFY(WaitForProgramThreads());
        CloseWithoutSaving(run);
    }

    void aWrongFormulaShowsItsErrorAndIsNotStored_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("problem");
        QTest::newRow("cut short") << "Task.Num +"
                                   << "at position";
        QTest::newRow("open parenthesis") << "Cond(Task.Completed, \"done\""
                                          << "closing parenthesis";
        QTest::newRow("open quote") << "\"open tasks"
                                    << "no closing quote";
        QTest::newRow("unknown function") << "Frobnicate(1)"
                                          << "Frobnicate";
        // 5000 unmatched opening parentheses must still give a status message, not a parse result.
        QTest::newRow("hostile") << QString(5000, QLatin1Char('(')) << "not valid";
    }

    // For each row the status label must name the problem while the formula is typed, before any
    // attempt to confirm it.
    void aWrongFormulaShowsItsErrorAndIsNotStored()
    {
        QFETCH(QString, formula);
        QFETCH(QString, problem);
        DesignRun run;
        run.Start(File(QStringLiteral("jx_wrong")), ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        Trigger(designer, "actionInsertText");
        const ReportLayout before = designer->Document().Layout();
        Trigger(designer, "actionEditCondition");
        FormulaEditor* editor = Visible<FormulaEditor>();
        editor->findChild<QPlainTextEdit*>(QStringLiteral("formulaText"))->setPlainText(formula);
        auto* status = editor->findChild<QLabel*>(QStringLiteral("formulaStatus"));
        QVERIFY2(status->text().contains(problem), qPrintable(status->text()));
        auto* ok = editor->findChild<QPushButton*>(QStringLiteral("formulaOk"));
        QVERIFY(!ok->isEnabled());
        // accept() is what Enter calls. With an invalid formula it must not close the editor, so
        // the OK button is not the only guard.
        editor->accept(); // Enter cannot commit it either
        QVERIFY(editor->isVisible());
        editor->findChild<QPlainTextEdit*>(QStringLiteral("formulaText"))
            ->setPlainText(QStringLiteral("Task.Num > 5"));
        // The status updates as the text changes: a valid formula replaces the error with a
        // message containing "correct".
        QVERIFY(status->text().contains(QStringLiteral("correct")));
        editor->findChild<QPushButton*>(QStringLiteral("formulaCancel"))->click();
        QVERIFY(WaitForProgramThreads());
        // Cancel after a valid formula must still leave the layout as it was before the editor
        // opened.
        QVERIFY(designer->Document().Layout() == before);
        CloseWithoutSaving(run);
    }

    void theProhibitedActionsAreAbsent_data()
    {
        QTest::addColumn<bool>("prohibited");
        QTest::newRow("prohibited") << true;
        QTest::newRow("allowed") << false;
    }

    void theProhibitedActionsAreAbsent()
    {
        QFETCH(bool, prohibited);
        DesignRun run;
        // A card project is used; the flag decides whether the run makes the
        // LlDesignerProhibitAction calls.
        run.Start(File(QStringLiteral("jx_prohibited")), ProjectType::Card, prohibited);
        LayoutDesigner* designer = run.Designer();
        const QList<QKeySequence> keys{
            QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence(QStringLiteral("Ctrl+O")),
            QKeySequence(QStringLiteral("Ctrl+Shift+S")), QKeySequence(QStringLiteral("Ctrl+Q"))};
        QStringList names;
        QList<QKeySequence> shortcuts;
        for (QAction* action : designer->findChildren<QAction*>()) {
            // Menu texts lose their '&' mnemonic markers, so "&Open..." is compared as "Open...".
            names << action->objectName() << action->text().remove(QLatin1Char('&'));
            shortcuts << action->shortcuts();
        }
        for (const char* name : {"actionNew", "actionOpen", "actionSaveAs", "actionExit", "New", "Open...",
                                 "Save As...", "Exit"})
            QCOMPARE(names.contains(QLatin1String(name)), !prohibited);
        for (const QKeySequence& key : keys)
            QCOMPARE(shortcuts.contains(key), !prohibited);
        // actionClose exists only when the other actions are prohibited, so each setup has one way
        // to end the run.
        QCOMPARE(names.contains(QStringLiteral("actionClose")), prohibited); // one way out always
        Trigger(designer, prohibited ? "actionClose" : "actionExit");
        QVERIFY(run.finished);
    }

    void aDamagedFileOpensWithAMessageAndStaysAsItIs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("changed");
        // The first row is layout markup that stops in the middle of an element.
        QTest::newRow("cut short") << QByteArray("<jornix-layout version=\"1\" project=\"list\"><layer")
                                   << false;
        // The explicit length 11 keeps the embedded zero bytes, which a plain C string literal
        // would cut off.
        QTest::newRow("not a layout") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false;
        // A document type declaration before an otherwise empty layout element must also be
        // reported as unreadable. The row then inserts a text, so closing asks to save.
        QTest::newRow("changed, then not saved")
            << QByteArray("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><jornix-layout version=\"1\"/>") << true;
    }

    void aDamagedFileOpensWithAMessageAndStaysAsItIs()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, changed);
        const QString path = File(QStringLiteral("jx_damaged.rpt"));
        WriteBytes(path, content);
        MessageRecorder boxes;
        // Ok answers the load message and No answers the save question that the changed row
        // raises.
        boxes.answers = {MessageButton::Ok, MessageButton::No};
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        QVERIFY(designer);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("cannot be read")),
                 qPrintable(boxes.boxes[0].text));
        QVERIFY(!designer->LoadProblem().isEmpty());
        // After a failed load the document is empty, and its project type comes from the caller's
        // argument, not from the file.
        QVERIFY(designer->Document().Layout().Layer(LayoutLayer::EveryPage).empty());
        QCOMPARE(designer->Document().Layout().projectType, ProjectType::List);
        if (changed)
            Trigger(designer, "actionInsertText");
        Trigger(designer, "actionClose");
        QCOMPARE(boxes.boxes.size(), changed ? 2 : 1);
        QVERIFY(run.finished);
        // In every row the damaged bytes stay exactly as written, whether or not the document was
        // changed.
        QCOMPARE(Contents(path), content);
    }

    void aLayoutOfExtremeSizesOpensAndDraws()
    {
        // Values at the bounds a layout file may hold.
        ReportLayout layout;
        layout.projectType = ProjectType::Label;
        // These values sit at the bounds a layout file may hold; the test only needs the designer
        // to open and draw them.
        layout.paper = PaperSetup{100000, 100000, 0, 0, 0, 0};
        layout.labels = LabelGrid{1000, 1000, 0.5, 0.5, 0, 0, 0.4, 0.4};
        LayoutObject text =
            LayoutDocument::NewObject(ObjectKind::Text, {-1000, -1000}, QStringLiteral("Huge"));
        text.frame.setSize({100000, 100000});
        text.style.pointSize = 2000;
        // 1000 lines of 1000 characters each give one million characters of text.
        text.lines = QStringList(1000, QString(1000, QLatin1Char('W')));
        LayoutObject table = LayoutDocument::NewObject(ObjectKind::Table, {0, 0}, QStringLiteral("Wide"));
        // 1000 columns of width 100000 each, with a data cell for every column.
        table.table.columns.assign(1000, TableColumn{QStringLiteral("c"), 100000});
        table.table.dataLines.front().cells.assign(1000, TableCell{QStringLiteral("Task.Num"), {}});
        layout.Layer(LayoutLayer::EveryPage) = {text, table};
        const QString path = File(QStringLiteral("jx_extreme.rpt"));
        Write(layout, path);
        DesignRun run;
        run.Start(path, ProjectType::Label);
        LayoutDesigner* designer = run.Designer();
        QVERIFY(designer->LoadProblem().isEmpty());
        // The designer must draw at the smallest, normal and largest zoom tried here without
        // giving a null picture.
        for (double zoom : {0.1, 1.0, 8.0}) {
            designer->Canvas().SetZoom(zoom);
            QVERIFY(!designer->grab().isNull());
        }
        // Selecting the table makes the designer draw the table's selection and properties as
        // well.
        designer->Document().Select({1});
        QVERIFY(!designer->grab().isNull());
        CloseUnchanged(run);
    }

    void aSaveThatFailsSaysSoAndKeepsThePreviousFile()
    {
        const QString path = FixtureFile(QStringLiteral("jx_fails.rpt"));
        const QByteArray before = Contents(path);
        // The previous version cannot be kept: a folder with a file in it holds its name.
        QVERIFY(QDir().mkpath(LayoutBackupPath(path) + QStringLiteral("/in-the-way")));
        MessageRecorder boxes;
        // Answers are used in order: Ok for the first failure message, Yes for the close question
        // and Ok for the failure of that retry. Cancel is there for any question that follows.
        boxes.answers = {MessageButton::Ok, MessageButton::Yes, MessageButton::Ok, MessageButton::Cancel};
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        Trigger(designer, "actionInsertText");
        Trigger(designer, "actionSave");
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY2(boxes.boxes[0].text.contains(QStringLiteral("cannot be saved")),
                 qPrintable(boxes.boxes[0].text));
        QCOMPARE(Contents(path), before);
        QVERIFY(designer->IsModified());
        // Yes at the close question tries again; the failure keeps the designer open.
        Trigger(designer, "actionClose");
        // The retry after Yes failed as well, so the design call has not returned and the file
        // still has its old bytes.
        QVERIFY(!run.finished);
        QCOMPARE(Contents(path), before);
        // Once the folder is gone, the same save succeeds, and the backup holds the bytes the
        // fixture had.
        QDir(LayoutBackupPath(path)).removeRecursively();
        SavePicture(designer, QStringLiteral("designer-fixture"));
        Trigger(designer, "actionSave");
        QVERIFY(Contents(path) != before);
        QCOMPARE(Contents(LayoutBackupPath(path)), before);
        CloseUnchanged(run);
    }

    void aMissingFileStartsAnEmptyLayoutOfTheProjectType_data()
    {
        QTest::addColumn<ProjectType>("type");
        QTest::newRow("list") << ProjectType::List;
        QTest::newRow("card") << ProjectType::Card;
        QTest::newRow("label") << ProjectType::Label;
    }

    void aMissingFileStartsAnEmptyLayoutOfTheProjectType()
    {
        QFETCH(ProjectType, type);
        // The numeric value of the type keeps each data row's file name apart.
        const QString path = File(QStringLiteral("jx_new_%1.rpt").arg(int(type)));
        MessageRecorder boxes;
        DesignRun run;
        run.Start(path, type);
        LayoutDesigner* designer = run.Designer();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(designer->Document().Layout().projectType, type);
        QVERIFY(!designer->IsModified());

        // The label settings show only for a label project.
        QCOMPARE(designer->findChild<QWidget*>(QStringLiteral("labelSection"))->isVisible(),
                 type == ProjectType::Label);
        // isVisibleTo checks the widget relative to the designer, so it is false only because the
        // widget itself is hidden.
        QCOMPARE(designer->findChild<QWidget*>(QStringLiteral("textContinues"))->isVisibleTo(designer),
                 false); // nothing selected: the page's properties
        // Only a card's texts go on to the next page with what does not fit.
        Trigger(designer, "actionInsertText");
        QCOMPARE(designer->findChild<QWidget*>(QStringLiteral("textContinues"))->isVisibleTo(designer),
                 type == ProjectType::Card);
        SavePicture(designer, QStringLiteral("designer-new-%1").arg(int(type)));
        // Undoing the insert leaves nothing unsaved, so CloseUnchanged gets no question and no
        // file is created.
        Trigger(designer, "actionUndo");
        CloseUnchanged(run);
        QVERIFY(!QFileInfo::exists(path)); // nothing to save, nothing written
    }

    void theMouseAndTheKeysMoveAndResize()
    {
        const QString path = FixtureFile(QStringLiteral("jx_mouse.rpt"));
        MessageRecorder boxes;
        boxes.answers = {MessageButton::No};
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        LayoutDocument& document = designer->Document();
        LayoutCanvas& canvas = designer->Canvas();
        QWidget* view = canvas.viewport();
        // Frames are in layout units, not pixels; ToView maps them to viewport pixels at the
        // current zoom.
        const QRectF start = document.Objects()[0].frame;

        // Drag the heading by 20 mm to the right and 10 mm down: it snaps to the grid.
        const QPoint from = canvas.ToView(start.center()).toPoint();
        // The offset of 20.3 by 10.2 is expected to land on 20 by 10 once the drop snaps to the
        // grid.
        const QPoint to = canvas.ToView(start.center() + QPointF(20.3, 10.2)).toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QVERIFY(document.Selection() == QList<int>{0});
        // The move event is sent by hand because it must carry the held left button, which a drag
        // needs and which QTest's mouse move does not set.
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        QCOMPARE(document.Objects()[0].frame.topLeft(), start.topLeft() + QPointF(20, 10));

        // The handle at the bottom right corner resizes.
        const QRectF moved = document.Objects()[0].frame;
        const QPoint corner = canvas.ToView(moved.bottomRight()).toPoint();
        const QPoint wider = canvas.ToView(moved.bottomRight() + QPointF(10, 5)).toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, corner);
        QMouseEvent drag(QEvent::MouseMove, wider, view->mapToGlobal(wider), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(view, &drag);
        QTest::mouseRelease(view, Qt::LeftButton, {}, wider);
        // A resize from the bottom right handle must keep the top left corner fixed.
        QCOMPARE(document.Objects()[0].frame.topLeft(), moved.topLeft());
        QCOMPARE(document.Objects()[0].frame.bottomRight(),
                 QPointF(canvas.Snapped(moved.right() + 10), canvas.Snapped(moved.bottom() + 5)));

        // Keys: arrows move by a grid step, with Shift they resize; a run of presses is one step to undo.
        canvas.setFocus();
        const QRectF keyed = document.Objects()[0].frame;
        QTest::keyClick(&canvas, Qt::Key_Right);
        QTest::keyClick(&canvas, Qt::Key_Right);
        QTest::keyClick(&canvas, Qt::Key_Down, Qt::ShiftModifier);
        // Two right arrows move the frame two grid steps; Shift with the down arrow makes it one
        // step taller.
        QCOMPARE(document.Objects()[0].frame, QRectF(keyed.topLeft() + QPointF(2 * LayoutCanvas::GridStep, 0),
                                                     keyed.size() + QSizeF(0, LayoutCanvas::GridStep)));
        // The two arrow presses form one undo step and the Shift press another, so two undos
        // restore the frame.
        Trigger(designer, "actionUndo");
        Trigger(designer, "actionUndo");
        QCOMPARE(document.Objects()[0].frame, keyed);

        // Ctrl and a press adds to the selection; a band over empty paper selects what it covers.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier,
                          canvas.ToView(LayoutCanvas::Bounds(document.Objects()[1]).center()).toPoint());
        QCOMPARE(document.Selection(), (QList<int>{0, 1}));
        const QPoint bandFrom = canvas.ToView(QPointF(-5, -5)).toPoint();
        // The band runs from (-5, -5) to (180, 24). Only the heading is expected to be selected,
        // so the table's bounds are not taken as covered by this band.
        const QPoint bandTo = canvas.ToView(QPointF(180, 24)).toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, bandFrom);
        QMouseEvent band(QEvent::MouseMove, bandTo, view->mapToGlobal(bandTo), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(view, &band);
        QTest::mouseRelease(view, Qt::LeftButton, {}, bandTo);
        QCOMPARE(document.Selection(), QList<int>{0});

        // Escape lets go of the selection; a double-click on a text edits its line.
        QTest::keyClick(&canvas, Qt::Key_Escape);
        QVERIFY(document.Selection().isEmpty());
        QVERIFY(designer->isVisible());
        const QPoint heading = canvas.ToView(document.Objects()[0].frame.center()).toPoint();
        // The click selects the heading first; the double-click then opens its line in the formula
        // editor, on the design thread, hence the wait.
        QTest::mouseClick(view, Qt::LeftButton, {}, heading);
        QTest::mouseDClick(view, Qt::LeftButton, {}, heading);
        QVERIFY(WaitForProgramThreads());
        EnterFormula(QStringLiteral("\"Tasks\""));
        QCOMPARE(document.Objects()[0].lines, QStringList{"\"Tasks\""});
        CloseWithoutSaving(run);
    }

    void pageSetUpAndPrinterAreKeptWithTheLayout()
    {
        const QString path = FixtureFile(QStringLiteral("jx_page.rpt"));
        QString error;
        // Settings that named a paper of their own.
        PrinterSettings before;
        before.SetValue(PrinterKey::Paper, QStringLiteral("A4"));
        before.SetValue(PrinterKey::Orientation, QStringLiteral("Portrait"));
        // The printer file uses the layout's base name with the printer extension set by
        // DesignRun, and names a paper and orientation of its own.
        QVERIFY(before.Write(File(QStringLiteral("jx_page.prn")), error));
        QList<CommonDialogRequest> dialogs;
        // Each common dialog request is recorded and accepted with dark red as the chosen colour.
        SetCommonDialogSink([&dialogs](const CommonDialogRequest& request) {
            dialogs << request;
            return CommonDialogAnswer{true, {}, QColor(Qt::darkRed), {}};
        });
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        LayoutDocument& document = designer->Document();

        Trigger(designer, "actionPageSetup");
        // The page setup is expected to be a QPageSetupDialog whose children are named "landscape"
        // and "leftMargin".
        auto* dialog = Visible<QPageSetupDialog>();
        QVERIFY(dialog);
        auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
        QVERIFY(landscape);
        landscape->click();
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"))->setValue(25);
        SavePicture(dialog, QStringLiteral("page-setup"));

        dialog->accept();
        QVERIFY(WaitForProgramThreads());
        QVERIFY(document.Layout().paper.width > document.Layout().paper.height);
        // A4 turned to landscape is 297 mm wide.
        QCOMPARE(document.Layout().paper.width, 297.0);
        QCOMPARE(document.Layout().paper.leftMargin, 25.0);
        Trigger(designer, "actionUndo");
        // Undoing the page setup restores the fixture's paper exactly, margins included.
        QCOMPARE(document.Layout().paper, FixtureLayout().paper);
        Trigger(designer, "actionRedo");

        Trigger(designer, "actionPrinter");
        QCOMPARE(dialogs.size(), 1);
        // The printer dialog does not open a window here; it reaches the sink as the first
        // recorded request.
        QCOMPARE(dialogs[0].kind, CommonDialogRequest::Kind::Printer);

        // A colour chosen in the colour dialog.
        document.Select({0});
        Trigger(designer, "actionTextColour");
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(document.Objects()[0].style.colour, QColor(Qt::darkRed));
        // The sink is reset, so later dialogs no longer get the canned answer.
        SetCommonDialogSink({});

        Trigger(designer, "actionSave");
        PrinterSettings kept;
        QVERIFY(kept.Read(designer->PrinterPath(), error));
        // After the save, the printer file names no orientation and no paper, so the layout's own
        // paper is what prints.
        QCOMPARE(kept.Value(PrinterKey::Orientation), QString()); // the layout's paper prints
        QCOMPARE(kept.Value(PrinterKey::Paper), QString());
        QCOMPARE(kept.Value(PrinterKey::Copies), QStringLiteral("1"));
        ReportLayout saved;
        QVERIFY(ReadLayoutFile(path, saved, error));
        QCOMPARE(saved.paper.width, 297.0);
        CloseUnchanged(run);
    }

    void thePreviewPrintsTheLayoutAsItStandsWithTheSampleValues()
    {
        const QString path = FixtureFile(QStringLiteral("jx_preview.rpt"));
        const QByteArray before = Contents(path);
        MessageRecorder boxes;
        boxes.answers = {MessageButton::No};
        DesignRun run;
        run.Start(path, ProjectType::List);
        LayoutDesigner* designer = run.Designer();
        // Unsaved objects of every kind: the preview shows them all the same.
        for (const char* command :
             {"actionInsertBarcode", "actionInsertRectangle", "actionInsertLine", "actionInsertPicture"})
            Trigger(designer, command);
        // A picture beside the layout is shown on the page and named without its folder.
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(File(QStringLiteral("red.png"))));
        // The dialog answers with the picture's full path; the object must store only the file
        // name.
        SetCommonDialogSink([this](const CommonDialogRequest&) {
            return CommonDialogAnswer{true, File(QStringLiteral("red.png")), {}, {}};
        });
        Trigger(designer, "actionChoosePicture");
        SetCommonDialogSink({});
        QCOMPARE(designer->Document().SelectedObject()->pictureFile, QStringLiteral("red.png"));
        const QImage page = designer->Canvas().grab().toImage();
        // Counts pixels that are exactly pure red; more than 100 show that the 40 by 30 picture
        // was drawn on the canvas.
        const int reds = Pixels(page, page.rect(), [](QRgb pixel) { return pixel == qRgb(255, 0, 0); });
        QVERIFY(reds > 100);
        SavePicture(designer, QStringLiteral("designer-kinds"));
        // The preview is shown with sample values and must raise no message box, although objects
        // of several kinds are unsaved.
        Trigger(designer, "actionPreview");
        QVERIFY(boxes.boxes.isEmpty());
        auto* preview = Visible<PreviewWindow>();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Task List - Preview"));
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("pageLabel"))->text(),
                 QStringLiteral("Page 1 of 1"));
        preview->SetZoom(100);
        const QImage shown = preview->PageImage();
        // More than 100 dark pixels in the top third of the page at zoom 100 show that the layout
        // content was drawn.
        QVERIFY(Ink(shown, QRect(0, 0, shown.width(), shown.height() / 3)) > 100);
        preview->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
        QVERIFY(WaitForProgramThreads());
        QVERIFY(designer->isVisible());
        QVERIFY(designer->IsModified());
        // Neither inserting objects nor previewing them may write the file; it is still modified
        // and unsaved.
        QCOMPARE(Contents(path), before);
        Trigger(designer, "actionClose");
        QVERIFY(run.finished);
    }

    void anotherThreadsListWindowTakesInputWhileTheDesignerIsOpen()
    {
        int rowsChosen = 0;
        QListWidget* list = nullptr;
        // The lambda captures by reference, so list and rowsChosen belong to this test and are
        // written by the other thread.
        const ThreadNumber other = StartProcedureThread([&] {
            QListWidget widget;
            widget.setWindowTitle(QStringLiteral("Tasks"));
            widget.addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
            list = &widget;
            ProgramWindow window(&widget);
            // PostOn turns each currentRowChanged of the list into a NewSelection event for the
            // loop below to count.
            window.PostOn(&widget, &QListWidget::currentRowChanged, Event::NewSelection, 1);
            window.Show();
            // The loop runs until a CloseWindow event arrives and counts every NewSelection on the
            // way.
            for (;;) {
                const FrameworkEvent event = window.WaitEvent();
                if (event.event == Event::CloseWindow)
                    break;
                if (event.event == Event::NewSelection)
                    ++rowsChosen;
            }
            list = nullptr;
        });
        QVERIFY(WaitForProgramThreads());
        DesignRun run;
        run.Start(File(QStringLiteral("jx_other")), ProjectType::List);
        QVERIFY(run.Designer());
        // The designer disables only its caller's window; a window on another thread stays enabled
        // and keeps taking input.
        QVERIFY(!run.callerWindow->isEnabled());
        QVERIFY(list->isEnabled());
        const int chosenBefore = rowsChosen;
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(WaitForProgramThreads());
        QTest::keyClick(list, Qt::Key_Down);
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(list->currentRow(), 2);
        // The click on the second row and the down arrow each produce one selection event, ending
        // on row 2.
        QCOMPARE(rowsChosen - chosenBefore, 2);
        QVERIFY(run.Designer()->isVisible());
        CloseUnchanged(run);
        // Closing the designer does not end the other thread; it stops once its loop gets
        // CloseWindow.
        QVERIFY(PostEvent(Event::CloseWindow, 0, other));
        QVERIFY(WaitForProgramThreads());
    }

private:
    // Queues a No answer, so a pending save question leaves the file untouched, and expects the
    // run to finish.
    void CloseWithoutSaving(DesignRun& run)
    {
        MessageRecorder boxes;
        boxes.answers = {MessageButton::No};
        Trigger(run.Designer(), "actionClose");
        QVERIFY(run.finished);
    }
};

QTEST_MAIN(TestLayoutDesigner)
#include "tst_LayoutDesigner.moc"
