/*
 * Builds the single description of all of Jornix's tables: their prefixes, folders, file names,
 * fields in stored order, and keys. JornixCatalogue builds it on its first call from a fixed
 * series of table builders, followed by every addition queued with AddToJornixCatalogue. It then
 * marks the catalogue built, so a later addition stops the program. Each builder adds its table,
 * chains the fields in the order they are held, and ends with the keys. Most data tables share the
 * create and edit stamps, the numbered Misc strings and the Private and UniqueID pair.
 */
#include "core/Tables.h"

#include "platform/store/Catalogue.h"

#include <vector>

namespace jornix {
namespace {

// Every key compares texts without regard to case and leaves out records whose components are all blank.
constexpr int Unique = KeyFlag::NoCase | KeyFlag::Opt;
// Primary and Dup keys keep the case-blind and optional flags of Unique and add their own kind.
constexpr int Primary = KeyFlag::Primary | Unique;
constexpr int Dup = KeyFlag::Dup | Unique;
constexpr bool AutoNumber = true;

// Every table uses this except MiscFields, which is only created, and the older log, which is
// read-only.
constexpr int DataFile = FileAttribute::Encrypt | FileAttribute::Create;

// The record stamps of the tables that carry them, in the order the tables hold them.
void AddCreateStamp(Table& table, const QString& word = {})
{
    // With the word "Log" this adds LogCreateDate and LogCreateLoginID; with no word it adds
    // CreateDate and CreateLoginID, the field that the EnterDateK keys name.
    table.AddLong(word + "CreateDate").AddString(word + "CreateLoginID", 30);
}

void AddEditStamp(Table& table, const QString& word = {})
{
    table.AddLong(word + "LastEditDate").AddString(word + "LastEditLoginID", 30);
}

void AddStrings(Table& table, const QString& name, int count)
{
    // Fields are numbered from 1: "Misc" with a count of 6 adds Misc1 to Misc6, each of 255
    // characters, and a count of 0 adds nothing.
    for (int i = 1; i <= count; ++i)
        table.AddString(name + QString::number(i), 255);
}

void AddLogEvents(Catalogue& catalogue)
{
    // Only this table prefixes its stamp fields with "Log", and only this table carries a document
    // blob and a memo of short notes.
    Table& log = catalogue.AddTable("LOG:", "Jornix", "LogFile", DataFile);
    log.AddLong("LogNum")
        .AddLong("LogDate")
        .AddLong("LogType")
        .AddShort("LogRank")
        .AddString("LogDescription", 255)
        .AddString("LogLocation", 255)
        .AddString("LogDuration", 255)
        .AddString("LogDocLink", 255)
        .AddByte("LogFollowUp")
        .AddByte("LogImportant");
    AddStrings(log, "LogMisc", 6);
    log.AddLong("LogDocEditDate").AddLong("LogDocEditTime");
    AddCreateStamp(log, "Log");
    AddEditStamp(log, "Log");
    log.AddByte("LogPrivate").AddLong("LogUniqueID");
    log.AddMemo("LogMiniNotes", 1000).AddBlob("LogDoc");
    // Names the flag and owner fields of private records; Log, Reminders, Tasks, Contacts,
    // ScrapBook and StickyNotes set them, and the other tables do not.
    log.SetPrivateFields("LogPrivate", "LogUniqueID");
    // Only the number key is numbered automatically; the other keys allow duplicates and differ
    // only in the order they give.
    log.AddKey("LogNumK", {"LogNum"}, Primary, "LOG:LogNumK", AutoNumber)
        .AddKey("LogDateK", {"LogDate"}, Dup, "LOG:LogDateK")
        .AddKey("LogDescriptionK", {"LogDescription"}, Dup, "by Description")
        .AddKey("LogDateRankDescriptionK", {"LogDate", "LogRank", "LogDescription"}, Dup,
                "by LogDate Description")
        .AddKey("LogTypeDateRankDescriptionK", {"LogType", "LogDate", "LogRank", "LogDescription"}, Dup,
                "by Log Type");
}

void AddUsers(Catalogue& catalogue)
{
    Table& users = catalogue.AddTable("USR:", "Jornix", "Users", DataFile);
    // The password field holds the password's hash (crypto_pwhash_str, up to 128 characters), never the
    // password as typed, so it is wider than the 30 characters a password may have.
    users.AddString("LoginID", 30)
        .AddString("Name", 255)
        .AddString("Password", 128)
        .AddLong("LastLogin")
        .AddLong("LastPwdChange")
        .AddByte("ChngPwdAtNextLogin")
        .AddShort("ExpirePasswordCount")
        .AddByte("Disabled")
        .AddByte("Administrator")
        .AddByte("LogEventAccess")
        .AddByte("ReminderAccess")
        .AddByte("TaskAccess")
        .AddByte("StickyNotesAccess")
        .AddByte("ContactAccess")
        .AddByte("ScrapBookAccess")
        .AddByte("ReportDesignerAccess")
        .AddByte("MiscFieldAccess")
        .AddLong("UniqueID");
    // LoginIDK has neither the Primary nor the Dup flag. The primary key, UniqueIDK, is not
    // numbered automatically, so the catalogue assigns no UniqueID.
    users.AddKey("LoginIDK", {"LoginID"}, Unique, "by LoginID")
        .AddKey("UniqueIDK", {"UniqueID"}, Primary, "By UniqueID");
}

void AddReminders(Catalogue& catalogue)
{
    Table& reminders = catalogue.AddTable("REM:", "Reminder", "Reminder", DataFile);
    reminders.AddLong("Num").AddString("Description", 255);
    AddCreateStamp(reminders);
    AddEditStamp(reminders);
    reminders.AddLong("ReminderDate")
        .AddByte("ShowReminder")
        .AddByte("Dismiss")
        .AddLong("LinkNum")
        .AddByte("LinkType");
    AddStrings(reminders, "Misc", 6);
    reminders.AddByte("Private").AddLong("UniqueID");
    reminders.AddMemo("Notes", 32000);
    reminders.SetPrivateFields("Private", "UniqueID");
    // EnterDateK sorts by the CreateDate stamp and then by Description, so records with the same
    // stamp fall in description order.
    reminders.AddKey("NumK", {"Num"}, Primary, "by Reminder Number", AutoNumber)
        .AddKey("DescriptionK", {"Description"}, Dup, "by Description")
        .AddKey("EnterDateK", {"CreateDate", "Description"}, Dup, "by Enter Date")
        .AddKey("ReminderDateK", {"ReminderDate"}, Dup, "REM:ReminderDateK")
        .AddKey("ReminderDateDescriptionK", {"ReminderDate", "Description"}, Dup, "by Reminder Date");
}

void AddTasks(Catalogue& catalogue)
{
    Table& tasks = catalogue.AddTable("TSK:", "Task", "Task", DataFile);
    tasks.AddLong("Num").AddString("Description", 255);
    AddCreateStamp(tasks);
    AddEditStamp(tasks);
    tasks.AddLong("StartDate")
        .AddLong("DueDate")
        .AddLong("CloseDate")
        .AddByte("Completed")
        .AddByte("Priority");
    AddStrings(tasks, "Misc", 6);
    tasks.AddByte("Private").AddLong("UniqueID");
    tasks.AddMemo("Notes", 32000);
    tasks.SetPrivateFields("Private", "UniqueID");
    tasks.AddKey("NumK", {"Num"}, Primary, "by Task Number", AutoNumber)
        .AddKey("CloseDateK", {"CloseDate", "Description"}, Dup, "by Close Date")
        .AddKey("StartDateK", {"StartDate", "Description"}, Dup, "by Start Date")
        .AddKey("DueDateK", {"DueDate", "Description"}, Dup, "by Due Date")
        .AddKey("PriorityK", {"Priority", "Description"}, Dup, "by Priority")
        .AddKey("EnterDateK", {"CreateDate", "Description"}, Dup, "by Enter Date")
        .AddKey("DescriptionK", {"Description"}, Dup, "by Description");
}

void AddContacts(Catalogue& catalogue)
{
    Table& contacts = catalogue.AddTable("CON:", "Contacts", "Contacts", DataFile);
    contacts.AddLong("Num");
    AddCreateStamp(contacts);
    AddEditStamp(contacts);
    // Each of these sixteen names becomes a 255-character string, in this order, between the edit
    // stamp and Misc1.
    for (const char* name : {"Company", "LName", "FName", "Street1", "Street2", "City", "State", "Zip",
                             "Province", "Country", "Phone1", "Phone2", "Fax", "Mobile", "Email", "Web"})
        contacts.AddString(name, 255);
    AddStrings(contacts, "Misc", 6);
    contacts.AddByte("Private").AddLong("UniqueID");
    contacts.AddMemo("Notes", 32000);
    contacts.SetPrivateFields("Private", "UniqueID");
    contacts.AddKey("NumK", {"Num"}, Primary, "by Contact Number", AutoNumber)
        .AddKey("StateK", {"State", "Zip"}, Dup, "by State")
        .AddKey("EmailK", {"Email"}, Dup, "by E-Mail")
        .AddKey("CountryK", {"Country"}, Dup, "by Country")
        .AddKey("CityK", {"City"}, Dup, "by City")
        .AddKey("ZipK", {"Zip"}, Dup, "by Zip Code")
        .AddKey("LNameK", {"LName", "FName"}, Dup, "by Last Name")
        .AddKey("CompanyK", {"Company"}, Dup, "by Company");
}

void AddScrapBook(Catalogue& catalogue)
{
    Table& scraps = catalogue.AddTable("SCR:", "ScrapBook", "ScrapBook", DataFile);
    scraps.AddLong("Num");
    AddCreateStamp(scraps);
    AddEditStamp(scraps);
    scraps.AddString("Description", 255).AddByte("Private").AddLong("UniqueID");
    scraps.AddMemo("Scrap", 32000);
    scraps.SetPrivateFields("Private", "UniqueID");
    scraps.AddKey("NumK", {"Num"}, Primary, "by Scrap Number", AutoNumber)
        .AddKey("DescriptionK", {"Description"}, Dup, "by Description")
        .AddKey("EnterDateK", {"CreateDate", "Description"}, Dup, "by Enter Date");
}

void AddStickyNotes(Catalogue& catalogue)
{
    Table& notes = catalogue.AddTable("STK:", "StickyNotes", "StickyNotes", DataFile);
    notes.AddLong("Num").AddString("Description", 255);
    AddCreateStamp(notes);
    AddEditStamp(notes);
    notes.AddByte("Private").AddLong("UniqueID");
    notes.AddMemo("Notes", 32000);
    notes.SetPrivateFields("Private", "UniqueID");
    notes.AddKey("NumK", {"Num"}, Primary, "by Record Number", AutoNumber)
        .AddKey("DescriptionK", {"Description"}, Dup, "by Description")
        .AddKey("EnterDateK", {"CreateDate", "Description"}, Dup, "by Enter Date");
}

void AddMiscFields(Catalogue& catalogue)
{
    // Unlike every other writable table, this one lacks the Encrypt attribute that DataFile adds.
    Table& misc = catalogue.AddTable("MSC:", "MiscFields", "MiscFields", FileAttribute::Create);
    misc.AddLong("MiscType");
    // Each i adds seven fields in this order; for i = 1 they are F1Show, F1Prompt, F1Type,
    // F1ReportType, F1Len, F1Picture and F1DefVal. Six sets give 42 fields, and the memos F1List
    // to F6List follow them.
    for (int i = 1; i <= 6; ++i) {
        const QString f = "F" + QString::number(i);
        misc.AddByte(f + "Show")
            .AddString(f + "Prompt", 255)
            .AddByte(f + "Type")
            .AddLong(f + "ReportType")
            .AddByte(f + "Len")
            .AddString(f + "Picture", 255)
            .AddString(f + "DefVal", 255);
    }
    for (int i = 1; i <= 6; ++i)
        misc.AddMemo("F" + QString::number(i) + "List", 32000);
    // MiscType is not numbered automatically, so the code that adds a record chooses its type.
    misc.AddKey("MiscTypeK", {"MiscType"}, Primary, "Misc Type");
}

void AddReportAreas(Catalogue& catalogue)
{
    Table& areas = catalogue.AddTable("LLA_:", "LLReport", "LL_Reparea", DataFile);
    areas.AddLong("Ref").AddString("ReportType", 51).AddString("TemplateType", 2);
    // ReportTypeKey, like LoginIDK, has neither the Primary nor the Dup flag, and it compares the
    // text without regard to case.
    areas.AddKey("RefKey", {"Ref"}, Primary, "LLA_:RefKey", AutoNumber)
        .AddKey("ReportTypeKey", {"ReportType"}, Unique, "LLA_:ReportTypeKey");
}

void AddReportLayouts(Catalogue& catalogue)
{
    Table& layouts = catalogue.AddTable("LLL_:", "LLReport", "LL_RepLay", DataFile);
    layouts.AddLong("Ref").AddLong("AreaRef").AddString("Description", 255).AddString("FileName", 255);
    // These are ten byte fields, in this order, after FileName.
    for (const char* name : {"PrinterOptions", "OutputFormat", "OpenOutputFile", "FactoryDefault",
                             "SortOrder", "Style", "Type", "Pages", "PrintCoverPage", "PrintFilter"})
        layouts.AddByte(name);
    // This table has three Misc strings, not the six of the other data tables.
    AddStrings(layouts, "Misc", 3);
    layouts.AddByte("WMFSpecialLoop").AddReal("WMFWidth").AddReal("WMFHeight");
    layouts.AddMemo("Filter", 32000).AddMemo("Notes", 32000);
    layouts.AddKey("RefKey", {"Ref"}, Primary, "LLL_:RefKey", AutoNumber)
        .AddKey("AreaRefKey", {"AreaRef", "Description"}, Dup, "LLL_:AreaRefKey")
        .AddKey("DescKey", {"Description"}, Dup, "LLL_:DescKey");
}

void AddVersion10Log(Catalogue& catalogue)
{
    // Read by the migration from the file the user picks; never written, never created. Another program
    // wrote it: its texts may be 8-bit.
    Table& old =
        catalogue.AddTable("OLD10:", "", "LogFile", FileAttribute::ReadOnly | FileAttribute::ForeignText);
    old.AddLong("LOGNUM")
        .AddLong("LOGDATE")
        .AddLong("LOGTYPE")
        .AddShort("LOGRANK")
        .AddString("LOGDESCRIPTION", 255)
        .AddString("LOGLOCATION", 255)
        .AddString("LOGDURATION", 255)
        .AddString("LOGDOCLINK", 255)
        .AddByte("LOGFOLLOWUP")
        .AddByte("LOGIMPORTANT");
    // After LOGIMPORTANT come three LOGMISC strings and then the three longs LOGNUM1 to LOGNUM3,
    // in this order.
    AddStrings(old, "LOGMISC", 3);
    for (int i = 1; i <= 3; ++i)
        old.AddLong("LOGNUM" + QString::number(i));
    old.AddMemo("LOGMININOTES", 1000).AddMemo("LOGNOTES", 32000);
    // No key here is numbered automatically, because this table is only read.
    old.AddKey("LOGNUMK", {"LOGNUM"}, Primary, "OLD10:LOGNUMK")
        .AddKey("LOGDATEK", {"LOGDATE"}, Dup, "OLD10:LOGDATEK")
        .AddKey("LOGDESCRIPTIONK", {"LOGDESCRIPTION"}, Dup, "OLD10:LOGDESCRIPTIONK")
        .AddKey("LOGDATERANKDESCRIPTIONK", {"LOGDATE", "LOGRANK", "LOGDESCRIPTION"}, Dup,
                "OLD10:LOGDATERANKDESCRIPTIONK")
        .AddKey("LOGTYPEDATERANKDESCRIPTIONK", {"LOGTYPE", "LOGDATE", "LOGRANK", "LOGDESCRIPTION"}, Dup,
                "OLD10:LOGTYPEDATERANKDESCRIPTIONK");
}

std::vector<std::function<void(Catalogue&)>>& Additions()
{
    // A function-local static is built on first use, so AddToJornixCatalogue may run at any point
    // of static initialisation and still find the vector constructed.
    static std::vector<std::function<void(Catalogue&)>> additions;
    return additions;
}

bool& CatalogueBuilt()
{
    static bool built = false;
    return built;
}

} // namespace

void AddToJornixCatalogue(std::function<void(Catalogue&)> addition)
{
    // A table added to a catalogue in use would miss its folder and the files already open.
    if (CatalogueBuilt())
        qFatal("A table was added to Jornix's catalogue after the catalogue was first read");
    Additions().push_back(std::move(addition));
}

Catalogue& JornixCatalogue()
{
    // The lambda runs once, on the first call, under C++'s thread-safe static initialisation;
    // every later call returns the same catalogue.
    static Catalogue* catalogue = [] {
        auto* tables = new Catalogue; // never destroyed: thread contexts may release tables at exit
        AddLogEvents(*tables);
        AddUsers(*tables);
        AddReminders(*tables);
        AddTasks(*tables);
        AddContacts(*tables);
        AddScrapBook(*tables);
        AddStickyNotes(*tables);
        AddMiscFields(*tables);
        AddReportAreas(*tables);
        AddReportLayouts(*tables);
        AddVersion10Log(*tables);
        // Queued additions run after all the built-in tables, in the order they were queued.
        for (const auto& addition : Additions())
            addition(*tables);
        // The flag is set only after every queued addition has run, so from here on
        // AddToJornixCatalogue stops the program.
        CatalogueBuilt() = true;
        return tables;
    }();
    return *catalogue;
}

} // namespace jornix
