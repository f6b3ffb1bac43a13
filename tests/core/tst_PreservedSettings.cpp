/*
 * Checks how the kept settings in the "[Preserved]" section of the settings file are loaded into
 * GLO, written back by SavePreservedSettings, and how SetDataPaths fixes, creates and records the
 * data folder. Before each test, init makes a fresh temporary folder and calls StartIn, so the
 * globals the code under test shares (ProgramFolder, IniFileName, INIMgr, GLO) point at that
 * folder and start from defaults. A test writes the file with Given, calls the load, save or path
 * functions, then checks GLO fields or compares the file's lines with the expected text through
 * Lines and LinesOf.
 */
#include "core/LoadPreservedSettings.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SavePreservedSettings.h"
#include "core/SetDataPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace jornix;

// Each test starts the way the program does: a program folder of its own, the settings manager on its
// "Jornix.ini", the kept settings at their defaults.
class PreservedSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> temporary_;

    // mkpath must succeed before the manager is pointed at the file, and GLO is reset so values
    // loaded by an earlier test do not leak in.
    void StartIn(const QString& programFolder)
    {
        QVERIFY(QDir().mkpath(programFolder));
        // The trailing slash lets later code join names directly, e.g. ".../program" becomes
        // ".../program/" and IniFileName ".../program/Jornix.ini".
        ProgramFolder = programFolder.endsWith('/') ? programFolder : programFolder + '/';
        IniFileName = ProgramFolder + QStringLiteral("Jornix.ini");
        INIMgr.Init(IniFileName);
        GLO = PreservedSettings{};
    }
    // Truncate replaces anything already in the file, and the QFile closes at scope end, so the
    // text is on disk before the caller loads it.
    void Given(const QByteArray& text)
    {
        QFile file(IniFileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // A file that cannot be opened yields no lines, so a file never written compares as empty.
    static QByteArrayList Lines()
    {
        QFile file(IniFileName);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArrayList lines = file.readAll().split('\n');
        // Dropping empty pieces removes the one after the final newline and any blank lines, so
        // comparisons ignore blank lines and whether the file ends with a newline.
        lines.removeAll(QByteArray());
        return lines;
    }
    // How many lines name the entry, in whatever case.
    static int CountEntry(const QByteArrayList& lines, const QByteArray& entry)
    {
        return int(std::count_if(lines.begin(), lines.end(), [&](const QByteArray& line) {
            // Both sides are lowered and "=" is appended, so "glo:debugswitch=1" counts for
            // "GLO:DebugSwitch" while a longer key sharing the prefix does not.
            return line.toLower().startsWith(entry.toLower() + '=');
        }));
    }
    // Splits expected text exactly as Lines splits the file, so both sides are compared on equal
    // terms.
    static QByteArrayList LinesOf(const QByteArray& text)
    {
        QByteArrayList lines = text.split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

private slots:
    // Qt Test runs this before every test; replacing the pointer destroys the previous
    // QTemporaryDir and its folder, and "program" does not exist yet, so StartIn's mkpath creates
    // it.
    void init()
    {
        temporary_ = std::make_unique<QTemporaryDir>();
        StartIn(temporary_->filePath(QStringLiteral("program")));
    }

    void aFileWithoutPreservedStartsWithEveryDefault()
    {
        // The DefFont entry sits under another section, so loading must ignore it and GLO must
        // stay equal to a default PreservedSettings.
        Given("[OtherProgram]\nGLO:DefFont=Arial\n");
        LoadPreservedSettings();
        QCOMPARE(GLO, PreservedSettings{});
        // A blank data path becomes "Data/" under the program folder, is created, mirrored into
        // DataPathText and written as the only kept entry.
        QVERIFY(SetDataPaths());
        QCOMPARE(GLO.DataPath, ProgramFolder + "Data/");
        QVERIFY(QFileInfo(GLO.DataPath).isDir());
        QCOMPARE(DataPathText, GLO.DataPath);
        // The data folder is written, and nothing else of the kept settings.
        QCOMPARE(Lines(), LinesOf("[OtherProgram]\nGLO:DefFont=Arial\n[Preserved]\nGLO:DataPath=" +
                                  GLO.DataPath.toUtf8() + "\n"));

        // Written out, the defaults are these, in this order, without GLO:DebugSwitch.
        SavePreservedSettings();
        // The other section stays first, and saving fills in the Preserved section after the data
        // path already written.
        QCOMPARE(Lines(),
                 LinesOf("[OtherProgram]\nGLO:DefFont=Arial\n[Preserved]\n"
                         "GLO:DataPath=" +
                         GLO.DataPath.toUtf8() +
                         "\n"
                         "GLO:DefFont=Times New Roman\nGLO:DefFontSize=12\nGLO:DefFontColor=0\n"
                         "GLO:DefFontStyle=400\nGLO:StartupView=1\nGLO:SelectDayFillColor=8421504\n"
                         "GLO:ReminderDayColor=16711680\nGLO:CurrentDayColor=0\n"
                         "GLO:StickyNoteFGColor=0\nGLO:StickyNoteBGColor=65535\nGLO:DefaultLogType=0\n"
                         "GLO:ShowJornixMenuBar=1\nGLO:JornixMenuBarWidth=100\n"
                         "GLO:JornixMenuBarBGColor=8421504\nGLO:JornixMenuBarTextColor=16777215\n"
                         "GLO:ShowJornixToolBar=1\nGLO:ShowMiniStickyNotes=0\n"
                         "GLO:ShowOverdueReminders=1\nGLO:ShowScrapBook=0\nGLO:AllowLayoutEdit=0\n"
                         "GLO:LLDebug=0\nGLO:VoiceMessageBitsPerSample=8\n"
                         "GLO:VoiceMessageSamplesPerSec=11025\nGLO:TXRulerScaleMode=1\n"
                         "GLO:TXShowControlChars=0\nGLO:TXShowGridLines=1\nGLO:RemeberLastLoginID=1\n"
                         "GLO:LastLoginID=\nGLO:GlobalRefreshTime=0\n"));
    }

    void everyKeptSettingIsReadAndWrittenBack()
    {
        // Every kept entry in the order the save writes them, each set away from its default.
        const QByteArray kept =
            "GLO:DefFont=Arial\nGLO:DefFontSize=14\nGLO:DefFontColor=255\n"
            "GLO:DefFontStyle=700\nGLO:StartupView=3\nGLO:SelectDayFillColor=1\n"
            "GLO:ReminderDayColor=2\nGLO:CurrentDayColor=3\nGLO:StickyNoteFGColor=4\n"
            "GLO:StickyNoteBGColor=5\nGLO:DefaultLogType=2\nGLO:ShowJornixMenuBar=0\n"
            "GLO:JornixMenuBarWidth=180\nGLO:JornixMenuBarBGColor=6\n"
            "GLO:JornixMenuBarTextColor=7\nGLO:ShowJornixToolBar=0\nGLO:ShowMiniStickyNotes=1\n"
            "GLO:ShowOverdueReminders=0\nGLO:ShowScrapBook=1\nGLO:DataPath=/srv/journal/\n"
            "GLO:AllowLayoutEdit=1\nGLO:LLDebug=1\nGLO:VoiceMessageBitsPerSample=16\n"
            "GLO:VoiceMessageSamplesPerSec=44100\nGLO:TXRulerScaleMode=2\n"
            "GLO:TXShowControlChars=1\nGLO:TXShowGridLines=0\nGLO:RemeberLastLoginID=1\n"
            "GLO:LastLoginID=alice\nGLO:GlobalRefreshTime=500\n";
        // DebugSwitch is read from the file, yet it is absent from what the save writes into a
        // fresh file below.
        Given("[Preserved]\nGLO:DebugSwitch=1\n" + kept);
        LoadPreservedSettings();
        QCOMPARE(GLO.DebugSwitch, quint8(1));
        QCOMPARE(GLO.DefFont, QStringLiteral("Arial"));
        QCOMPARE(GLO.DataPath, QStringLiteral("/srv/journal/"));

        // Saved into a fresh file, the same values come out.
        QFile::remove(IniFileName);
        // The file was removed first, so the save writes into an empty file and its lines are
        // exactly the Preserved section.
        SavePreservedSettings();
        QCOMPARE(Lines(), LinesOf("[Preserved]\n" + kept));
    }

    // Widths below 100, negative ones included, are raised to 100; 100 and above are kept.
    void aNarrowMenuBarIsWidenedAndWrittenToItsOwnEntry_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("40 gives 100") << QByteArray("40") << 100;
        QTest::newRow("99 gives 100") << QByteArray("99") << 100;
        QTest::newRow("negative gives 100") << QByteArray("-20") << 100;
        QTest::newRow("100 stays") << QByteArray("100") << 100;
        QTest::newRow("250 stays") << QByteArray("250") << 250;
    }
    void aNarrowMenuBarIsWidenedAndWrittenToItsOwnEntry()
    {
        QFETCH(QByteArray, width);
        QFETCH(int, expected);
        // Section and key in lower case: loading still finds them, and saving rewrites that same
        // line in its own spelling instead of adding a second one.
        Given("[preserved]\nglo:jornixmenubarwidth=" + width + "\n");
        LoadPreservedSettings();
        QCOMPARE(GLO.JornixMenuBarWidth, expected);

        SavePreservedSettings();
        const QByteArrayList lines = Lines();
        QCOMPARE(lines.first(), QByteArray("[preserved]"));
        QCOMPARE(lines.at(1), "glo:jornixmenubarwidth=" + QByteArray::number(expected));
        QCOMPARE(CountEntry(lines, "GLO:JornixMenuBarWidth"), 1);
    }

    void theLastLoginIdIsKeptOnlyWhileRemembered_data()
    {
        QTest::addColumn<int>("remember");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("remembering off writes a blank") << 0 << QByteArray("GLO:LastLoginID=");
        QTest::newRow("remembering on writes the id") << 1 << QByteArray("GLO:LastLoginID=alice");
    }
    void theLastLoginIdIsKeptOnlyWhileRemembered()
    {
        QFETCH(int, remember);
        QFETCH(QByteArray, written);
        Given("[Preserved]\nGLO:LastLoginID=alice\n");
        LoadPreservedSettings();
        // The remember flag is changed after loading, so only the save decides what happens to the
        // loaded "alice".
        GLO.RemeberLastLoginID = quint8(remember);
        SavePreservedSettings();
        QVERIFY(Lines().contains(written));
        // With remembering off, the save also clears the id held in GLO, not only the written one.
        QCOMPARE(GLO.LastLoginID, remember ? QStringLiteral("alice") : QString());
    }

    void aHandSetDebugSwitchStaysUntouched()
    {
        const QByteArray handSet = "glo:debugswitch=1";
        Given("[Preserved]\n" + handSet + "\n");
        LoadPreservedSettings();
        QCOMPARE(GLO.DebugSwitch, quint8(1));
        // Changing the value in memory must not reach the file: the hand-set line is still the
        // second line, in its own case, and still the only DebugSwitch entry.
        GLO.DebugSwitch = 0;
        SavePreservedSettings();
        QVERIFY(SetDataPaths());
        // The file is read only after INIMgr.Kill, so it holds everything the manager has written
        // by then.
        INIMgr.Kill();
        const QByteArrayList lines = Lines();
        QCOMPARE(lines.at(1), handSet);
        QCOMPARE(CountEntry(lines, "GLO:DebugSwitch"), 1);
    }

    void anotherProgramsSectionSurvives()
    {
        // The comment line and the foreign section must come back as the file's first four lines,
        // unchanged.
        const QByteArray other = "; written by another program\n[Tessera]\nWindow=3,4\nLast=/home/me\n";
        Given(other + "[Preserved]\nGLO:StartupView=2\n");
        LoadPreservedSettings();
        SavePreservedSettings();
        QVERIFY(INIMgr.Kill());
        QCOMPARE(Lines().mid(0, 4), LinesOf(other));
        // The manager has by then added the "[__Dont_Touch_Me__]" section with Sectors=0 as the
        // file's last two lines.
        QCOMPARE(Lines().mid(Lines().size() - 2), LinesOf("[__Dont_Touch_Me__]\nSectors=0\n"));
    }

    void theDataFolderIsFixedAndCreated_data()
    {
        // Cases: blank gets "Data/", a missing final slash is added, trailing blanks are trimmed;
        // only a path already right is left unwritten.
        QTest::addColumn<QString>("stored"); // "%p" stands for the program folder
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("written");
        QTest::newRow("blank") << ""
                               << "%pData/" << true;
        QTest::newRow("without its final slash") << "%pjournal/2024"
                                                 << "%pjournal/2024/" << true;
        QTest::newRow("already right") << "%pjournal/"
                                       << "%pjournal/" << false;
        QTest::newRow("with trailing blanks") << "%pjournal/   "
                                              << "%pjournal/" << true;
    }
    void theDataFolderIsFixedAndCreated()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QFETCH(bool, written);
        stored.replace("%p", ProgramFolder);
        expected.replace("%p", ProgramFolder);
        GLO.DataPath = stored;
        QVERIFY(SetDataPaths());
        QCOMPARE(GLO.DataPath, expected);
        QVERIFY(QFileInfo(expected).isDir());
        // When nothing was written the entry is absent, so ReadValue answers IniSettings::Unknown.
        QCOMPARE(INIMgr.ReadValue(PreservedSection, "GLO:DataPath"),
                 written ? expected : IniSettings::Unknown);
    }

    void aDataFolderThatCannotBeMadeIsNeverWritten()
    {
        // A file stands where the folder would go.
        QFile blocker(ProgramFolder + "blocked");
        // A plain file named "blocked" makes creating "blocked/Data" fail.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        GLO.DataPath = ProgramFolder + "blocked/Data";
        QVERIFY(!SetDataPaths());
        // Even on failure the path is normalised with its final slash, but the settings file is
        // never created.
        QCOMPARE(GLO.DataPath, ProgramFolder + "blocked/Data/");
        QVERIFY(!QFile::exists(IniFileName));
    }

    void aLongProgramFolderHoldsItsSettingsAndData()
    {
        QString folder = temporary_->filePath(QStringLiteral("a program folder with a long name"));
        // Appends "/and a deeper folder" until the path exceeds 120 characters, so the program
        // folder is over 100 characters long.
        while (folder.size() <= 120)
            folder += QStringLiteral("/and a deeper folder");
        StartIn(folder);
        QVERIFY(ProgramFolder.size() > 100);
        LoadPreservedSettings();
        QVERIFY(SetDataPaths());
        INIMgr.Kill();
        QCOMPARE(GLO.DataPath, folder + "/Data/");
        QVERIFY(QFileInfo(folder + "/Data").isDir());
        QVERIFY(QFileInfo(folder + "/Jornix.ini").isFile());
        // The program folder ends up holding only the data folder and the settings file.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"Data", "Jornix.ini"}));
    }
};

QTEST_MAIN(PreservedSettingsTest)
#include "tst_PreservedSettings.moc"
