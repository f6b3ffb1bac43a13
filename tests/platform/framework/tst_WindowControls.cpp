/*
 * Drives the controls of WindowDescription through ControlsWindow, a form run on its own program
 * thread by Start and RunProcedure. A test slot finds the open window by its name, acts on its
 * widgets from the test thread, and waits with WaitIdle until the window's thread has handled the
 * events. OnAccepted records which controls were accepted, on which thread, and the field value
 * that thread saw. This lets tests check that record fields are written on the window's thread
 * only, while the test thread's buffer stays 0. After each test, cleanup presses Close and clears
 * the buffer, so every test starts a new window. The font, image, row and stretch tests build a
 * standalone WindowDescription without any thread.
 */
#include "platform/framework/WindowController.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Table.h"

#include "platform/framework/WindowDriver.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

using namespace jornix;
using namespace jornix::testing;

namespace {

// Function-local statics: the catalogue and its table are built once, on first use, and last for
// the whole run. Rank, Date and Level are all long fields.
Table& EventTable()
{
    static Catalogue catalogue;
    static Table& table = catalogue
                              .AddTable(QStringLiteral("EVT"), QStringLiteral("Event"),
                                        QStringLiteral("EventTable"), FileAttribute::Create)
                              .AddLong(QStringLiteral("Rank"))
                              .AddLong(QStringLiteral("Date"))
                              .AddLong(QStringLiteral("Level"));
    return table;
}

QVariant FieldOfThisThread(const QString& field)
{
    // Reads a field from the table's buffer as the calling thread sees it. From OnAccepted it
    // gives the window thread's value; from a test slot, the test thread's.
    return EventTable().Buffer().Value(field);
}

// A form with the controls that windows make or add: a slider the window makes, bound to a record field; spin
// boxes for a rank and a date bound to fields; a progress bar; clickable text; an image; a group for controls
// added at run time; a sheet with hidden tabs.
class ControlsWindow : public WindowController
{
public:
    // Control numbers as the description returns them; 0 until the constructor assigns each one.
    int level = 0, rank = 0, date = 0, progress = 0, link = 0, image = 0, group = 0, sheet = 0,
        closeButton = 0;
    // The progress bar is bound to this member, so a test can change it and then call ShowValues.
    int progressValue = 40;
    // Control numbers in the order OnAccepted received them.
    std::vector<int> accepted;
    std::map<int, QVariant> fieldSeen; // by control: its field as the window's thread saw it when accepted
    ThreadNumber acceptedOn = 0;

    ControlsWindow() : WindowController(QStringLiteral("Controls"), QStringLiteral("Controls"))
    {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 10);
        window.Prompt(QStringLiteral("&Level:"));
        // The slider is bound to EVT:Level through a getter and a setter. The first reads the
        // slider to fill the field; the second puts the field's value into the slider.
        level = window
                    .Custom(slider, BindField(EventTable(), QStringLiteral("EVT:Level")),
                            {[slider] { return QVariant(slider->value()); },
                             [slider](const QVariant& value) { slider->setValue(value.toInt()); }})
                    .Name(QStringLiteral("LevelSlider"));
        // The slider gives the window no event of its own, so each value change is sent as
        // Accepted for the level control. The slider is the connection's context, so the
        // connection ends with the slider.
        QObject::connect(slider, &QSlider::valueChanged, slider,
                         [this] { window.Notify(Event::Accepted, level); });
        window.Prompt(QStringLiteral("&Rank:"));
        rank =
            window.Spin(BindField(EventTable(), QStringLiteral("EVT:Rank")), QStringLiteral("@n3"), 0, 999);
        window.Prompt(QStringLiteral("&Date:"));
        // The "@d17" picture makes this a spin box of day numbers shown as dates. The upper bound,
        // 31 December 2099, is why the test row typing "1/1/2150" is refused.
        date = window.Spin(BindField(EventTable(), QStringLiteral("EVT:Date")), QStringLiteral("@d17"), 4,
                           DayNumberFromDate(QDate(2099, 12, 31)));
        progress = window.Progress(Bind(progressValue));
        link = window.ClickText(QStringLiteral("www.example.org")).Name(QStringLiteral("Web"));
        image = window.Image(QString()).Name(QStringLiteral("Picture"));
        // Left empty; controlsAddedAtRunTimeAreRemovedAgain fills it while the window runs.
        group = window.Group(QStringLiteral("Misc"), [] {});
        sheet = window
                    .Sheet([&] {
                        window.Tab(QStringLiteral("One"), [&] { window.Text(QStringLiteral("Page one")); });
                        window.Tab(QStringLiteral("Two"), [&] { window.Text(QStringLiteral("Page two")); });
                    })
                    .HideTabs();
        // The lambda writes closeButton through the captured this, so the number is known once
        // Buttons returns.
        window.Buttons([&] { closeButton = window.Button(QStringLiteral("Close")); });
    }
    int Init() override
    {
        // This local level is the base class's return value, not the slider's control number. Any
        // nonzero result is passed on unchanged.
        if (const int level = WindowController::Init())
            return level;
        // Close ends the window as Cancelled; cleanup relies on this to close the window after
        // each test.
        AddButtonAction(closeButton, Response::Cancelled);
        ShowWindow();
        return Level::GoOn;
    }
    // The field is read here, on the window's thread, after the control has written it, and before
    // the base class handles the event.
    int OnAccepted(int control) override
    {
        accepted.push_back(control);
        acceptedOn = CurrentThread();
        if (control == level)
            fieldSeen[control] = FieldOfThisThread(QStringLiteral("EVT:Level"));
        else if (control == rank)
            fieldSeen[control] = FieldOfThisThread(QStringLiteral("EVT:Rank"));
        else if (control == date)
            fieldSeen[control] = FieldOfThisThread(QStringLiteral("EVT:Date"));
        return WindowController::OnAccepted(control);
    }
};

ControlsWindow* OpenWindow()
{
    // Looks the window up by the name given in the constructor. It returns null when no window of
    // that name is open, which cleanup checks.
    return static_cast<ControlsWindow*>(FindWindow(QStringLiteral("Controls")));
}

ThreadNumber StartWindow()
{
    // Runs a new ControlsWindow procedure on a program thread and returns that thread's number.
    // Each test looks up the window right after and verifies that it is open.
    return Start([] { RunProcedure<ControlsWindow>(); });
}

} // namespace

class WindowControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // Ends every program thread once all tests have run.
    void cleanupTestCase() { EndProgramThreads(); }
    void cleanup()
    {
        // Pressing Close ends the window through the Cancelled action added in Init.
        if (ControlsWindow* window = OpenWindow())
            Press(*window, window->closeButton);
        QVERIFY(!OpenWindow());
        // Clears the buffer so every field starts at 0 in the next test, as the comparison with 0
        // in the field test expects.
        EventTable().ClearBuffer();
    }

    // The user changes the control on the screen; the window's own thread takes the event, writes the field
    // in its own record buffer and then handles the event. The buffer of any other thread stays as it was.
    void aCustomControlAndASpinBoxWriteTheirRecordFieldOnTheWindowsThread_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::newRow("a widget the window makes") << "level"
                                                   << "EVT:Level" << 7;
        QTest::newRow("a spin box of numbers") << "rank"
                                               << "EVT:Rank" << 12;
        QTest::newRow("a spin box of dates") << "date"
                                             << "EVT:Date" << DayNumberFromDate(QDate(2026, 3, 1));
    }
    void aCustomControlAndASpinBoxWriteTheirRecordFieldOnTheWindowsThread()
    {
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(int, value);
        const ThreadNumber thread = StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        // Maps the row's control name to the number the window gave it.
        const int number = control == QLatin1String("level")  ? window->level
                           : control == QLatin1String("rank") ? window->rank
                                                              : window->date;
        QWidget* widget = window->window.Widget(number);
        // Only the level control is a slider; rank and date are spin boxes.
        if (auto* slider = qobject_cast<QSlider*>(widget))
            slider->setValue(value);
        else
            qobject_cast<QSpinBox*>(widget)->setValue(value);
        // WaitIdle returns false if the window's thread does not settle, which fails the test.
        QVERIFY(WaitIdle());
        // Exactly one event, for the changed control alone.
        QCOMPARE(window->accepted, std::vector<int>{number});
        // The event was handled on the window's thread, not the test thread.
        QCOMPARE(window->acceptedOn, thread);
        QCOMPARE(window->fieldSeen[number].toInt(), value);
        // The test thread's own buffer still holds the 0 left by cleanup.
        QCOMPARE(FieldOfThisThread(field).toInt(), 0);
    }

    // The date spin box shows its day number as the desktop's short date, steps by days, and reads a typed
    // date back.
    void aDateSpinBoxShowsTheShortDateAndStepsByDays()
    {
        StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        auto* spin = qobject_cast<QSpinBox*>(window->window.Widget(window->date));
        QVERIFY(spin);
        // 28 February 2026; 2026 is not a leap year, so one step up must give 1 March.
        spin->setValue(DayNumberFromDate(QDate(2026, 2, 28)));
        // The shown text is whatever the default locale makes of the date, so this passes under
        // any desktop locale.
        QCOMPARE(spin->text(), QLocale().toString(QDate(2026, 2, 28), QLocale::ShortFormat));
        spin->stepUp();
        QVERIFY(WaitIdle());
        QCOMPARE(window->fieldSeen[window->date].toInt(), DayNumberFromDate(QDate(2026, 3, 1)));

        // The date is typed in the locale's own short form, which must read back to the same day
        // number.
        Type(*window, window->date, QLocale().toString(QDate(2030, 7, 4), QLocale::ShortFormat));
        window->Update();
        QCOMPARE(spin->value(), DayNumberFromDate(QDate(2030, 7, 4)));

        // Read-only, it steps by 0; writable again, by a day.
        window->window.SetReadOnly(window->date);
        QVERIFY(spin->isReadOnly());
        QCOMPARE(spin->singleStep(), 0);
        window->window.SetReadOnly(window->date, false);
        QCOMPARE(spin->singleStep(), 1);
    }

    // A date typed as the user writes it is read; a text that is no date stays in the box, which says so,
    // and the field keeps its date, whether the user presses Enter or leaves the box.
    void aDateSpinBoxKeepsAndRefusesAnUnreadableText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leave"); // true: the box loses the focus; false: Enter
        QTest::addColumn<QDate>("read"); // invalid: refused
        QTest::newRow("month/day/year, Enter") << "12/20/2026" << false << QDate(2026, 12, 20);
        QTest::newRow("month/day/year, left") << "12/20/2026" << true << QDate(2026, 12, 20);
        QTest::newRow("ISO, left") << "2026-12-20" << true << QDate(2026, 12, 20);
        QTest::newRow("no such day, Enter") << "12/40/2026" << false << QDate();
        QTest::newRow("no such day, left") << "12/40/2026" << true << QDate();
        QTest::newRow("words, left") << "soon" << true << QDate();
        QTest::newRow("beyond the range, left") << "1/1/2150" << true << QDate();
    }
    // The spin box starts on a known date. After WaitIdle the event from setValue is handled, so
    // clearing accepted leaves only events caused by the typing.
    void aDateSpinBoxKeepsAndRefusesAnUnreadableText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, leave);
        QFETCH(QDate, read);
        StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        auto* spin = qobject_cast<QSpinBox*>(window->window.Widget(window->date));
        const int before = DayNumberFromDate(QDate(2026, 2, 28));
        spin->setValue(before);
        QVERIFY(WaitIdle());
        window->accepted.clear();
        window->window.Widget(window->rank)->setFocus(); // a control of the window to leave the box for
        // The focus is taken as Tab would give it, so the box behaves as when a user enters it.
        spin->setFocus(Qt::TabFocusReason);
        // Everything is selected, so the typed text replaces the date instead of being inserted
        // into it.
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        if (leave) {
            // A FocusOut is sent straight to the box, as leaving it by Tab would, without moving
            // the application's focus.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(spin, &out);
        } else {
            QTest::keyClick(spin, Qt::Key_Return);
        }
        QVERIFY(WaitIdle());
        if (read.isValid()) {
            // A readable date becomes the box's value and is written to the field on the window's
            // thread.
            QCOMPARE(spin->value(), DayNumberFromDate(read));
            QCOMPARE(window->fieldSeen[window->date].toInt(), DayNumberFromDate(read));
            return;
        }
        // A refused text stays as typed, the value keeps the earlier date, and the box keeps the
        // focus with a tool tip naming the text.
        QCOMPARE(spin->text(), typed);
        QCOMPARE(spin->value(), before);
        QVERIFY(std::find(window->accepted.begin(), window->accepted.end(), window->date) ==
                window->accepted.end()); // refused, never accepted
        QCOMPARE(QToolTip::text(), QStringLiteral("\"%1\" is not a valid date.").arg(typed));
        QCOMPARE(QApplication::focusWidget(), spin);
    }

    void aProgressBarShowsItsBoundValue()
    {
        StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        auto* bar = qobject_cast<QProgressBar*>(window->window.Widget(window->progress));
        QVERIFY(bar);
        // 40 is the starting value of progressValue.
        QCOMPARE(bar->value(), 40);
        window->progressValue = 75;
        // ShowValues for the one control makes the bar read its bound variable again.
        window->window.ShowValues(window->progress);
        QCOMPARE(bar->value(), 75);
    }

    void clickedTextGivesAccepted_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("the mouse") << false;
        QTest::newRow("the space bar") << true;
    }
    void clickedTextGivesAccepted()
    {
        QFETCH(bool, byKey);
        StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        QWidget* text = window->window.Widget(window->link);
        // The name given with Name() finds the same number the constructor stored.
        QCOMPARE(window->window.ControlNumber(QStringLiteral("Web")), window->link);
        if (byKey)
            QTest::keyClick(text, Qt::Key_Space);
        else
            QTest::mouseClick(text, Qt::LeftButton);
        QVERIFY(WaitIdle());
        QCOMPARE(window->accepted, std::vector<int>{window->link});
    }

    void controlsAddedAtRunTimeAreRemovedAgain()
    {
        StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        WindowDescription& description = window->window;
        // The highest control number so far, before anything is added to the group.
        const int last = description.LastControl();
        QString misc;
        int prompt = 0, entry = 0, inner = 0;
        description.Into(window->group, [&] {
            prompt = description.Prompt(QStringLiteral("Misc 1:"));
            entry = description.Entry(Bind(misc), QStringLiteral("@s20")).Name(QStringLiteral("Misc1"));
            inner = description.Group(QStringLiteral("Inner"),
                                      [&] { description.Check(QStringLiteral("Yes"), {}); });
        });
        // Numbers follow the order described: the prompt got last + 1, so the entry gets last + 2.
        QCOMPARE(entry, last + 2);
        QPointer<QWidget> entryWidget = description.Widget(entry);
        // The check box is the first control inside Inner, so it is numbered inner + 1.
        QPointer<QWidget> checkWidget = description.Widget(inner + 1);
        QVERIFY(entryWidget && checkWidget);

        // QPointer becomes null once its widget is deleted, which shows that Remove destroys the
        // widget.
        description.Remove(entry);
        description.Remove(prompt);
        QVERIFY(!entryWidget);
        QVERIFY(!description.Exists(entry));
        // A removed control's name no longer finds it; 0 means no such control.
        QCOMPARE(description.ControlNumber(QStringLiteral("Misc1")), 0);
        description.Remove(inner); // and the check box inside it
        QVERIFY(!checkWidget);
        QVERIFY(!description.Exists(inner + 1));
        // Showing and writing values must still work with gaps where removed controls were.
        description.ShowValues();
        QVERIFY(description.WriteValues());

        // Numbers are not given twice.
        int again = 0;
        description.Into(window->group,
                         [&] { again = description.Entry(Bind(misc), QStringLiteral("@s20")); });
        // The check box took inner + 1 and was removed; the new entry gets inner + 2, not a freed
        // number.
        QCOMPARE(again, inner + 2);
    }

    void aControlTakesItsFontAndColours_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("fill");
        // An empty face and 0 points leave the usual face and size; the style is the FontStyle
        // flags as an int.
        QTest::newRow("bold") << QString() << 0 << int(FontStyle::Bold) << QColor() << QColor();
        QTest::newRow("italic in a size")
            << QString() << 14 << int(FontStyle::Italic) << QColor() << QColor();
        QTest::newRow("a face, bold italic")
            << "Serif" << 9 << int(FontStyle::Bold | FontStyle::Italic) << QColor() << QColor();
        QTest::newRow("white on navy")
            << QString() << 0 << int(FontStyle::Normal) << QColor(Qt::white) << QColor(0, 0, 128);
        QTest::newRow("red text only")
            << QString() << 0 << int(FontStyle::Normal) << QColor(Qt::red) << QColor();
    }
    void aControlTakesItsFontAndColours()
    {
        QFETCH(QString, face);
        QFETCH(int, points);
        QFETCH(int, style);
        QFETCH(QColor, text);
        QFETCH(QColor, fill);
        WindowDescription window(QStringLiteral("Fonts"));
        // A plain Text made the same way shows the usual font and colours for comparison.
        QLabel* usual = qobject_cast<QLabel*>(window.Widget(window.Text(QStringLiteral("usual"))));
        const int number =
            window.Text(QStringLiteral("Heading")).Font(face, points, style).TextColor(text).FillColor(fill);
        QWidget* widget = window.Widget(number);
        const QFont font = widget->font();
        QCOMPARE(font.bold(), bool(style & FontStyle::Bold));
        QCOMPARE(font.italic(), bool(style & FontStyle::Italic));
        // 0 points means the usual size; any other value is the size in points.
        QCOMPARE(font.pointSize(), points > 0 ? points : usual->font().pointSize());
        if (!face.isEmpty())
            QCOMPARE(font.family(), face);
        QCOMPARE(widget->palette().color(QPalette::WindowText),
                 text.isValid() ? text : usual->palette().color(QPalette::WindowText));
        // The background is filled only when a fill colour is given.
        QCOMPARE(widget->autoFillBackground(), fill.isValid());
        if (fill.isValid())
            QCOMPARE(widget->palette().color(QPalette::Window), fill);

        // Back to the usual colours.
        window.SetTextColor(number, QColor());
        window.SetFillColor(number, QColor());
        QCOMPARE(widget->palette().color(QPalette::WindowText), usual->palette().color(QPalette::WindowText));
        QVERIFY(!widget->autoFillBackground());
    }

    void anImageIsLoadedFromAFileAtRunTime_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("fit");
        QTest::addColumn<QSize>("shown"); // empty: not readable
        QTest::newRow("as it is") << QSize(40, 30) << QSize() << QSize(40, 30);
        // 400×200 fitted into 100×100 keeps its shape: the scale is 100/400, giving 100×50.
        QTest::newRow("scaled down to fit") << QSize(400, 200) << QSize(100, 100) << QSize(100, 50);
        // A picture already inside the bounds is not scaled up.
        QTest::newRow("small enough already") << QSize(40, 30) << QSize(100, 100) << QSize(40, 30);
        // An invalid size makes the file plain text, so loading must fail, SetImageFile returns
        // false and the label keeps no pixmap.
        QTest::newRow("not a picture") << QSize() << QSize() << QSize();
    }
    void anImageIsLoadedFromAFileAtRunTime()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, fit);
        QFETCH(QSize, shown);
        // The folder and the file in it are deleted when the slot returns.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("scrap.png"));
        if (picture.isValid()) {
            QImage image(picture, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QVERIFY(image.save(file));
        } else {
            QFile bad(file);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write("no picture here");
        }
        WindowDescription window(QStringLiteral("Images"));
        const int image = window.Image(QString());
        QCOMPARE(window.SetImageFile(image, file, fit), shown.isValid());
        const QPixmap pixmap = qobject_cast<QLabel*>(window.Widget(image))->pixmap();
        QCOMPARE(pixmap.isNull(), !shown.isValid());
        if (shown.isValid())
            QCOMPARE(pixmap.size(), shown);
    }

    void aSheetWithHiddenTabsShowsThePageTheProgramPicks()
    {
        StartWindow();
        ControlsWindow* window = OpenWindow();
        QVERIFY(window);
        auto* tabs = qobject_cast<QTabWidget*>(window->window.Widget(window->sheet));
        QVERIFY(tabs);
        // HideTabs hides the tab bar, so only the program can change pages.
        QVERIFY(!tabs->tabBar()->isVisible());
        // Tab 2 is the page that SelectedTab must then report.
        window->window.SelectTab(window->sheet, 2);
        QCOMPARE(window->window.SelectedTab(window->sheet), 2);
        QVERIFY(tabs->currentWidget()->isVisible());
    }

    // A row of prompts (the weekday headings of a calendar), alone or each with its entry, under a prompt
    // with its entry: every prompt is shown in a place of its own, left to right in the order described.
    void everyPromptOfARowHasAPlaceOfItsOwn_data()
    {
        QTest::addColumn<int>("prompts");
        QTest::addColumn<bool>("withEntries");
        // Seven prompts stand for the weekday headings of a calendar; one and two cover the
        // smallest rows.
        for (const int prompts : {1, 2, 7}) {
            QTest::addRow("%d prompts", prompts) << prompts << false;
            QTest::addRow("%d prompts with entries", prompts) << prompts << true;
        }
    }
    void everyPromptOfARowHasAPlaceOfItsOwn()
    {
        QFETCH(int, prompts);
        QFETCH(bool, withEntries);
        // Sized once and never grown: the entries are bound to its elements, and a reallocation
        // would move them. The last element serves the Name entry.
        std::vector<QString> values(std::size_t(prompts) + 1);
        WindowDescription window(QStringLiteral("Headings"));
        window.Prompt(QStringLiteral("Name:"));
        window.Entry(Bind(values.back()), QStringLiteral("@s20"));
        std::vector<int> labels;
        window.Row([&] {
            for (int i = 0; i < prompts; ++i) {
                labels.push_back(window.Prompt(QStringLiteral("Day %1").arg(i + 1)));
                if (withEntries)
                    window.Entry(Bind(values[std::size_t(i)]), QStringLiteral("@s5"));
            }
        });
        // The window is shown and exposed before its geometry is read, so the layout has placed
        // every prompt.
        window.Root()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.Root()));
        QRect previous;
        for (const int label : labels) {
            QWidget* widget = window.Widget(label);
            // The prompt's rectangle in the coordinates of the root widget, so prompts in
            // different containers can be compared.
            const QRect place(widget->mapTo(window.Root(), QPoint(0, 0)), widget->size());
            QVERIFY2(widget->isVisible(), qPrintable(window.Label(label)));
            QVERIFY2(window.Root()->rect().contains(place), qPrintable(window.Label(label)));
            // Each prompt must start right of where the previous one ends, so no two share a
            // place.
            if (previous.isValid())
                QVERIFY2(place.left() > previous.right(), qPrintable(window.Label(label)));
            previous = place;
        }
    }

    // A stretch given to a control of the window itself decides who takes the spare height.
    void aControlOfTheWindowTakesTheStretchGivenToIt()
    {
        QString notes, more;
        WindowDescription window(QStringLiteral("Stretch"));
        // A TextBox given no stretch is expected to take spare height; Stretch(0) keeps the second
        // one at its height.
        const int grows = window.TextBox(Bind(notes));
        const int stays = window.TextBox(Bind(more)).Stretch(0);
        window.Root()->show();
        QWidget* growing = window.Widget(grows);
        QWidget* staying = window.Widget(stays);
        const QSize before = window.Root()->size();
        const int growingHeight = growing->height(), stayingHeight = staying->height();
        window.Root()->resize(before + QSize(0, 200));
        // QTRY_VERIFY waits until the layout has applied the new size.
        QTRY_VERIFY(growing->height() > growingHeight);
        QCOMPARE(staying->height(), stayingHeight);
    }
};

// QTEST_MAIN makes a full QApplication, which these widgets need.
QTEST_MAIN(WindowControlsTest)
#include "tst_WindowControls.moc"
