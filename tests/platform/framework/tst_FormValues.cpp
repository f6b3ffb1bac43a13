#include "platform/framework/WindowController.h"
#include "platform/runtime/DayNumbers.h"

#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTime>

using namespace jornix;
using namespace jornix::testing;

namespace {

// Whether the next form is described with a menu and a toolbar button before its controls (they take the
// numbers -1, -2 ...).
bool WithMenus = false;

// A form with an option group and a drop list of the kinds a record's fields use, entries typed through a
// date, time and number picture, a date spin box, and a sheet whose second page holds a field; OK completes
// it.
class FormWindow : public WindowController
{
public:
    int logType = 0, level = 0, dateEntry = 0, timeEntry = 0, amountEntry = 0, dueSpin = 0, namePrompt = 0,
        nameEntry = 0, group = 0, groupEntry = 0, sheet = 0, pageEntry = 0, ok = 0, cancel = 0;
    int typeValue = 0;
    int levelValue = 0;
    qint32 dateValue = 0, timeValue = 0, dueValue = 0;
    qint64 amountValue = 0;
    QString nameValue, groupValue, pageValue;
    bool completed = false;

    FormWindow() : WindowController(QStringLiteral("Form"), QStringLiteral("Form"))
    {
        if (WithMenus) {
            window.Menu(QStringLiteral("&File"), [&] { window.Item(QStringLiteral("E&xit")); });
            window.Toolbar([&] { window.Tool(QStringLiteral("Exit"), QString()); });
        }
        namePrompt = window.Prompt(QStringLiteral("&Name:"));
        nameEntry = window.Entry(Bind(nameValue), QStringLiteral("@s20")).Name(QStringLiteral("Name"));
        logType = window
                      .Options(QStringLiteral("Log T&ype"), Bind(typeValue),
                               [&] {
                                   window.Radio(QStringLiteral("None"), 0);
                                   window.Radio(QStringLiteral("Home"), 1);
                                   window.Radio(QStringLiteral("Work"), 2);
                                   window.Radio(QStringLiteral("Other"), 3);
                               })
                      .Name(QStringLiteral("LogType"));
        window.Prompt(QStringLiteral("&Level:"));
        level = window.DropList(Bind(levelValue), {{QStringLiteral("Low"), 1}, {QStringLiteral("High"), 2}})
                    .Name(QStringLiteral("Level"));
        window.Prompt(QStringLiteral("Event &Date:"));
        dateEntry = window.Entry(Bind(dateValue), QStringLiteral("@d17b")).Name(QStringLiteral("Date"));
        window.Prompt(QStringLiteral("&Time:"));
        timeEntry = window.Entry(Bind(timeValue), QStringLiteral("@t1b")).Name(QStringLiteral("Time"));
        window.Prompt(QStringLiteral("&Amount:"));
        amountEntry = window.Entry(Bind(amountValue), QStringLiteral("@n-7")).Name(QStringLiteral("Amount"));
        window.Prompt(QStringLiteral("D&ue:"));
        dueSpin =
            window.Spin(Bind(dueValue), QStringLiteral("@d17b"), 0, DayNumberFromDate(QDate(9999, 12, 31)))
                .Name(QStringLiteral("Due"));
        group = window.Group(QStringLiteral("More"), [&] {
            window.Prompt(QStringLiteral("&Place:"));
            groupEntry = window.Entry(Bind(groupValue), QStringLiteral("@s20")).Name(QStringLiteral("Place"));
        });
        sheet = window
                    .Sheet([&] {
                        window.Tab(QStringLiteral("One"), [&] { window.Text(QStringLiteral("Page one")); });
                        window.Tab(QStringLiteral("Two"), [&] {
                            window.Prompt(QStringLiteral("&Remark:"));
                            pageEntry = window.Entry(Bind(pageValue), QStringLiteral("@s20"))
                                            .Name(QStringLiteral("Remark"));
                        });
                    })
                    .Name(QStringLiteral("Sheet"));
        window.Buttons([&] {
            ok = window.Button(QStringLiteral("OK")).Name(QStringLiteral("OK"));
            cancel = window.Button(QStringLiteral("Cancel")).Name(QStringLiteral("Cancel"));
        });
    }
    int Init() override
    {
        if (const int level = WindowController::Init())
            return level;
        OKCONTROL = ok;
        AddButtonAction(cancel, Response::Cancelled);
        ShowWindow();
        return Level::GoOn;
    }
    int OnCompleted() override
    {
        completed = true;
        return WindowController::OnCompleted();
    }
};

FormWindow* Form()
{
    return static_cast<FormWindow*>(FindWindow(QStringLiteral("Form")));
}

// The last form opened: it outlives its window, so that a case can read what it wrote.
std::unique_ptr<FormWindow> Opened;

// Opens the form with its variables set by `prime` before it shows them.
FormWindow* OpenForm(const std::function<void(FormWindow&)>& prime = {})
{
    Start([prime] {
        Opened = std::make_unique<FormWindow>();
        if (prime)
            prime(*Opened);
        Opened->Run();
    });
    return Form();
}

QString CheckedButton(FormWindow& form)
{
    const auto* group = form.window.Widget(form.logType);
    for (const QAbstractButton* button : group->findChildren<QAbstractButton*>())
        if (button->isChecked())
            return button->text();
    return {};
}

int FocusedControl(FormWindow& form)
{
    return form.window.ControlOf(form.window.Root()->focusWidget());
}

} // namespace

class FormValuesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::MessageRecorder> boxes;

private slots:
    void init() { boxes = std::make_unique<test::MessageRecorder>(); }
    void cleanup()
    {
        if (FormWindow* form = Form())
            Press(*form, form->cancel);
        QVERIFY(!Form());
        Opened.reset();
        boxes.reset();
        WithMenus = false;
    }
    void cleanupTestCase() { EndProgramThreads(); }

    // A value that no button of the group stands for (a record from another copy or an older version) checks
    // none of them, and the form writes it back unchanged: the record's own checks judge it. A menu before
    // the controls makes no difference.
    void anOptionGroupKeepsAValueThatNoneOfItsButtonsStandsFor_data()
    {
        QTest::addColumn<bool>("menus");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("checked");
        for (const bool menus : {false, true}) {
            const QByteArray where = menus ? "window with menus" : "window without menus";
            QTest::newRow(where + ", in the list") << menus << 2 << "Work";
            QTest::newRow(where + ", the first of the list") << menus << 0 << "None";
            QTest::newRow(where + ", beyond the list") << menus << 4 << "";
            QTest::newRow(where + ", below the list") << menus << -1 << "";
        }
    }
    void anOptionGroupKeepsAValueThatNoneOfItsButtonsStandsFor()
    {
        QFETCH(bool, menus);
        QFETCH(int, stored);
        QFETCH(QString, checked);
        WithMenus = menus;
        FormWindow* form = OpenForm([stored](FormWindow& f) { f.typeValue = stored; });
        QVERIFY(form);
        QCOMPARE(form->window.Exists(-1), menus);
        QCOMPARE(CheckedButton(*form), checked);
        Type(*form, form->nameEntry, QStringLiteral("Lunch"));
        Press(*form, form->ok);
        QVERIFY(!Form());
        QCOMPARE(form->typeValue, stored);
    }

    // A group that showed a button and is then shown a value outside its buttons checks none: an exclusive
    // button group would keep its button checked and write its value on OK.
    void anOptionGroupShownAValueOutsideItsButtonsUnchecksTheOneBefore()
    {
        WithMenus = true;
        FormWindow* form = OpenForm([](FormWindow& f) { f.typeValue = 1; });
        QVERIFY(form);
        QCOMPARE(CheckedButton(*form), QStringLiteral("Home"));
        form->typeValue = 7;
        form->window.ShowValues(form->logType);
        QCOMPARE(CheckedButton(*form), QString());
        form->Update();
        QCOMPARE(form->typeValue, 7);
        // The user's choice is written.
        form->window.Widget(form->logType)->findChildren<QAbstractButton*>().at(3)->click();
        QVERIFY(WaitIdle());
        QCOMPARE(CheckedButton(*form), QStringLiteral("Other"));
        form->Update();
        QCOMPARE(form->typeValue, 3);
    }

    // A drop list shown a value that is none of its items chooses none and keeps the value; a tab place
    // outside the sheet's tabs chooses none.
    void aDropListAndASheetTakeNoPlaceOutsideTheirItems()
    {
        WithMenus = true;
        FormWindow* form = OpenForm([](FormWindow& f) { f.levelValue = 9; });
        QVERIFY(form);
        QCOMPARE(qobject_cast<QComboBox*>(form->window.Widget(form->level))->currentIndex(), -1);
        form->Update();
        QCOMPARE(form->levelValue, 9);
        Choose(*form, form->level, 1);
        QCOMPARE(form->levelValue, 2);

        form->window.SelectTab(form->sheet, 2);
        for (const int place : {0, -1, 3})
            form->window.SelectTab(form->sheet, place);
        QCOMPARE(form->window.SelectedTab(form->sheet), 2);
    }

    // OK with a text that an entry or spin box cannot read writes nothing and keeps the form open: the
    // message names the field, which takes the focus with the text as typed. What users type is read and
    // saved.
    void okWithAnUnreadableEntryKeepsTheFormOpen_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("saved"); // invalid: refused
        QTest::addColumn<QString>("message");
        const QVariant refused;
        const auto day = [](int y, int m, int d) { return QVariant(DayNumberFromDate(QDate(y, m, d))); };
        QTest::newRow("date: no such month and day")
            << "Date"
            << "13/45/2026" << refused << "Event Date: \"13/45/2026\" is not a valid date.";
        QTest::newRow("date: words") << "Date"
                                     << "tomorrow" << refused
                                     << "Event Date: \"tomorrow\" is not a valid date.";
        QTest::newRow("date: month/day/year") << "Date"
                                              << "12/20/2026" << day(2026, 12, 20) << "";
        QTest::newRow("date: ISO") << "Date"
                                   << "2026-12-20" << day(2026, 12, 20) << "";
        QTest::newRow("date: two-digit year") << "Date"
                                              << "12/20/26" << day(2026, 12, 20) << "";
        QTest::newRow("date: blank") << "Date"
                                     << "" << QVariant(0) << "";
        QTest::newRow("time: no such hour") << "Time"
                                            << "25:99" << refused << "Time: \"25:99\" is not a valid time.";
        QTest::newRow("time: hours and minutes") << "Time"
                                                 << "10:30" << QVariant(TimeFromQTime(QTime(10, 30))) << "";
        QTest::newRow("number: letters") << "Amount"
                                         << "12x" << refused << "Amount: \"12x\" is not a valid value.";
        QTest::newRow("number: negative") << "Amount"
                                          << "-42" << QVariant(-42) << "";
        QTest::newRow("date spin box: no such day")
            << "Due"
            << "13/45/2026" << refused << "Due: \"13/45/2026\" is not a valid date.";
        QTest::newRow("date spin box: month/day/year") << "Due"
                                                       << "12/20/2026" << day(2026, 12, 20) << "";
        QTest::newRow("date spin box: ISO") << "Due"
                                            << "2026-12-20" << day(2026, 12, 20) << "";
        QTest::newRow("date spin box: two-digit year") << "Due"
                                                       << "12/20/26" << day(2026, 12, 20) << "";
    }
    void okWithAnUnreadableEntryKeepsTheFormOpen()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QVariant, saved);
        QFETCH(QString, message);
        const qint32 before = 5; // a value of every field that none of the typed texts gives
        FormWindow* form = OpenForm([](FormWindow& f) {
            f.dateValue = f.timeValue = f.dueValue = before;
            f.amountValue = before;
        });
        QVERIFY(form);
        const int control = form->window.ControlNumber(field);
        const auto value = [&]() -> QVariant {
            if (field == QLatin1String("Date"))
                return form->dateValue;
            if (field == QLatin1String("Time"))
                return form->timeValue;
            if (field == QLatin1String("Amount"))
                return qint32(form->amountValue);
            return form->dueValue;
        };
        Type(*form, control, typed);
        form->window.Widget(form->nameEntry)->setFocus(); // the user moves on, then presses OK
        Press(*form, form->ok);
        if (saved.isValid()) {
            QVERIFY(boxes->boxes.isEmpty());
            QVERIFY(!Form());
            QVERIFY(form->completed);
            QCOMPARE(value().toInt(), saved.toInt());
            return;
        }
        QCOMPARE(Form(), form);
        QVERIFY(!form->completed);
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes[0].text, message);
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Exclamation);
        QCOMPARE(value().toInt(), int(before));
        QCOMPARE(form->window.TypedText(control), typed);
        QCOMPARE(FocusedControl(*form), control);
        // Put right, OK goes on.
        Type(*form, control,
             field == QLatin1String("Amount") ? QStringLiteral("12")
             : field == QLatin1String("Time") ? QStringLiteral("10:30")
                                              : QStringLiteral("12/20/2026"));
        Press(*form, form->ok);
        QVERIFY(!Form());
    }

    // Selecting a control that takes no focus gives it to the field it leads to: a prompt to its entry, a
    // group to its first field; a field on a page of a sheet brings its page forward. Menus take no focus.
    void selectingAControlFocusesTheFieldItLeadsTo_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("focused");
        QTest::newRow("a prompt") << "Name:Prompt"
                                  << "Name";
        QTest::newRow("a group") << "More"
                                 << "Place";
        QTest::newRow("an entry") << "Amount"
                                  << "Amount";
        QTest::newRow("a field on a page behind") << "Remark"
                                                  << "Remark";
    }
    void selectingAControlFocusesTheFieldItLeadsTo()
    {
        QFETCH(QString, selected);
        QFETCH(QString, focused);
        WithMenus = true;
        FormWindow* form = OpenForm();
        QVERIFY(form);
        const int control = form->window.ControlNumber(selected);
        QVERIFY(control > 0);
        form->window.Select(form->dueSpin);
        form->window.Select(control);
        QCOMPARE(FocusedControl(*form), form->window.ControlNumber(focused));
        form->window.Select(-1); // a menu
        QCOMPARE(FocusedControl(*form), form->window.ControlNumber(focused));
    }
};

QTEST_MAIN(FormValuesTest)
#include "tst_FormValues.moc"
