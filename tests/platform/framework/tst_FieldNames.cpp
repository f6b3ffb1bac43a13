/*
 * Checks that each way of naming a field by a string (reading or setting a buffer value, binding
 * an entry, mapping a list column) reports an unknown name once to the program-fault handler, and
 * that a known name in any case reports nothing. initTestCase builds one Users table, opens it and
 * puts in a handler that collects each message in faults, keeping the handler it replaced.
 * cleanupTestCase restores that handler, and init empties faults before each data row, so every
 * row sees only its own reports.
 */
#include "platform/framework/BrowseList.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/ListLocator.h"
#include "platform/framework/TableRelations.h"
#include "platform/framework/ValueBinding.h"
#include "platform/store/Catalogue.h"
#include "platform/store/ProgramFault.h"
#include "platform/store/Record.h"

#include <QtTest>

#include <functional>

// A field name that the table does not have is a fault of the program, told at its first use, never read as
// a blank value: "USR:Disabled" misspelt would read as 0 and let a disabled user in.
using namespace jornix;

// Registers the std::function type with Qt's meta-type system so that QTest can carry it in a data
// column and QFETCH can take it out.
Q_DECLARE_METATYPE(std::function<void(jornix::Table&, jornix::FileManager&)>)

namespace {

using Use = std::function<void(Table&, FileManager&)>;

} // namespace

class FieldNamesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    Catalogue catalogue;
    // Bound from catalogue while the object is built, so catalogue must stay declared above this
    // member.
    Table& users = catalogue.AddTable("USR:", "Users", "Users", FileAttribute::Create);
    ErrorReporter errors;
    FileManager access;
    TableRelations relations;
    QStringList faults;
    ProgramFaultHandler previous;

private slots:
    void initTestCase()
    {
        // Field order gives UniqueID index 0, LoginID index 1 and Disabled index 2.
        users.AddLong("UniqueID").AddString("LoginID", 20).AddByte("Disabled");
        users.AddKey("UniqueIDK", {"UniqueID"}, KeyFlag::Primary, "By UniqueID");
        catalogue.SetFolder(folder.path());
        errors.Init();
        access.Init(users, errors);
        relations.Init(access, false);
        // SetProgramFaultHandler returns the handler it replaces, which is kept so cleanupTestCase
        // can put it back.
        previous = SetProgramFaultHandler([this](const QString& message) { faults << message; });
    }
    void cleanupTestCase() { SetProgramFaultHandler(previous); }
    void init() { faults.clear(); }

    void anUnknownFieldNameIsAProgramFaultAtItsFirstUse_data()
    {
        QTest::addColumn<Use>("use");
        QTest::addColumn<bool>("known");
        QTest::newRow("a value read by name") << Use([](Table& table, FileManager&) {
            // The misspelt name must give an invalid QVariant, not a value such as 0 that could
            // pass for a stored one.
            QVERIFY(!table.Buffer().Value("USR:Disabeld").isValid());
        }) << false;
        QTest::newRow("a value set by name")
            << Use([](Table& table, FileManager&) { QVERIFY(!table.Buffer().SetValue("USR:Disabeld", 1)); })
            << false;
        QTest::newRow("an entry bound to a field, when the binding is made")
            << Use([](Table&, FileManager& access) { BindField(access, "USR:Disabeld"); }) << false;
        QTest::newRow("a list column mapped to a field") << Use([this](Table& table, FileManager&) {
            WindowController window(QStringLiteral("Users"), QStringLiteral("Users"), WindowType::Child);
            const int list = window.window.List({{"Login", {}, Qt::AlignLeft}});
            View view(table);
            BrowseList brw;
            brw.Init(list, view, relations, window);
            // "Loginid" differs from "LoginID" only in case, so no fault is expected here; the
            // check makes sure the one fault counted later comes from "USR:Login".
            brw.MapField(QStringLiteral("USR:Loginid"), 0);
            QVERIFY(faults.isEmpty());
            brw.MapField(QStringLiteral("USR:Login"), 0);
        }) << false;
        QTest::newRow("a known name in any case") << Use([](Table& table, FileManager& access) {
            // The prefix and the field name both differ in case from their declared spelling, yet
            // the value is set and can be read back under the declared spelling.
            QVERIFY(table.Buffer().SetValue("usr:DISABLED", 1));
            QCOMPARE(table.Buffer().Value("USR:Disabled").toInt(), 1);
            BindField(access, "Usr:Disabled");
        }) << true;
    }
    void anUnknownFieldNameIsAProgramFaultAtItsFirstUse()
    {
        QFETCH(Use, use);
        QFETCH(bool, known);
        use(users, access);
        if (known) {
            QCOMPARE(faults, QStringList{});
        } else {
            // Exactly one message is expected, so a name that is reported again on each use, or
            // not reported at all, fails the row.
            QCOMPARE(faults.size(), 1);
            QVERIFY2(faults[0].startsWith(QStringLiteral("The table Users has no field USR:")),
                     qPrintable(faults[0]));
        }
    }
};

QTEST_MAIN(FieldNamesTest)
#include "tst_FieldNames.moc"
