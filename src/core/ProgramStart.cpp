#include "core/ProgramStart.h"

#include "core/CheckSingleInstance.h"
#include "core/DataLayer.h"
#include "core/LoadPreservedSettings.h"
#include "core/Login.h"
#include "core/Main.h"
#include "core/OneTimeSetup.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SetDataPaths.h"
#include "core/SharedFunctions.h"
#include "core/SplashScreen.h"
#include "platform/framework/WindowDescription.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/PrivateFiles.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/RecordFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStringDecoder>

namespace jornix {
namespace {

// The ending steps that every path runs; the path through the main frame also finalises the settings first.
int EndProgram(bool finalizeSettings)
{
    if (finalizeSettings)
        INIMgr.Finalize();
    INIMgr.Kill();
    GlobalFuzzyMatcher.Kill();
    KillDataLayer();
    GlobalErrorReporter.Kill();
    return 0;
}

// The settings file and the default data folder live in the program folder, so a start from a folder that
// cannot be written would lose every setting: say so plainly instead.
bool ProgramFolderIsWritable()
{
    const QFileInfo folder(ProgramFolder);
    if (folder.isDir() && folder.isWritable())
        return true;
    ShowMessageBox(
        MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Program Folder"),
        QStringLiteral("Jornix cannot write to its program folder %1. Jornix keeps its settings and, "
                       "by default, its data there. Please start Jornix from a folder you can write "
                       "to.")
            .arg(ProgramFolder));
    return false;
}

// A data path that is not UTF-8 (a folder named by another program in another encoding) cannot be reached by
// the file calls, which take UTF-8 names: it is told, and the program ends, rather than taken for a missing
// journal and set up anew beside the old one.
bool DataPathIsUTF8()
{
    const std::optional<QByteArray> raw = INIMgr.ReadBytes(PreservedSection, QStringLiteral("GLO:DataPath"));
    if (!raw)
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(*raw);
    if (!utf8.hasError())
        return true;
    ShowMessageBox(
        MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Data Folder"),
        QStringLiteral("The data folder %1 that %2 names is not written in UTF-8, and Jornix cannot "
                       "open it. Nothing was changed. Please rename the folder and change GLO:DataPath "
                       "in %2 to the new name.")
            .arg(decoded, IniFileName));
    return false;
}

} // namespace

int ProgramStart(const ProgramStartOptions& options)
{
    // The images the windows name are the icon set linked into the program.
    WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
    ProgramFolder = options.programFolder.isEmpty() ? GetFilePath(QCoreApplication::applicationFilePath())
                                                    : options.programFolder;
    IniFileName = ProgramFolder + QStringLiteral("Jornix.ini");
    // The journal, its settings and everything else the program writes are the user's alone.
    PrivateFiles::MakeNewOnesPrivate();
    PrivateFiles::Tighten(IniFileName);

    GlobalErrorReporter.Init();
    InitDataLayer();
    GlobalFuzzyMatcher.Init();
    GlobalFuzzyMatcher.SetOption(FuzzyMatcher::IgnoreCase, true);
    GlobalFuzzyMatcher.SetOption(FuzzyMatcher::WholeWords, false);
    INIMgr.Init(IniFileName);

    if (CheckSingleInstance(QStringLiteral("Jornix"), options.instanceName)) {
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Information"),
                       QStringLiteral("Jornix is already running."));
        return EndProgram(false);
    }
    if (!ProgramFolderIsWritable())
        return EndProgram(false);

    if (!DataPathIsUTF8())
        return EndProgram(false);
    LoadPreservedSettings();
    SetDataPaths();
    QApplication::setWindowIcon(QIcon(WindowDescription::ImagePath(QStringLiteral("~Jornix.ico"))));

    // Each record file is read whole beside the program once it is open; damage found in it is told at once,
    // on a thread of its own so that no window waits, and the file is not written from then on.
    RecordFile::SetDamageFound([](const Status& damage) {
        StartProcedureThread([damage] {
            ShowMessageBox(MessageButton::Ok, MessageIcon::Stop, QStringLiteral("File Access Error"),
                           QStringLiteral("File %1: %2.").arg(damage.File(), damage.Message()));
        });
    });
    RecordFile::SetFullChecks(true);

    if (!QFileInfo::exists(GLO.DataPath + QStringLiteral("Jornix.tps")) && !OneTimeSetup())
        return EndProgram(false);
    if (!Login())
        return EndProgram(false);
    SplashScreen();
    Main();
    return EndProgram(true);
}

} // namespace jornix
