/*
 * Sends help requests either to a sink the program installs or to help windows of its own, one per
 * help file. ShowHelp splits the request's path into a help file and a page. It keys a window by
 * the file's base name in lower case, and builds and places the window when none is alive. It then
 * passes on the command and brings the window to the front. The sink, the folder and the window
 * map are shared state for all calls, and a window keeps the folder it was built with.
 */
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <map>

namespace jornix {
namespace {

// When set, ShowHelp hands it each request and opens no window of its own.
HelpSink sink;
// Empty means the "help" folder beside the executable, as HelpFolder returns it.
QString folder;
// One window per help file; a window the user closed is gone and forgotten.
std::map<QString, QPointer<HelpWindow>> windows;

// For example, "tasks.hlp::/due.htm" gives the help file "tasks.hlp" and the page "due.htm".
const QLatin1String pageSeparator("::/");

// A new help window opens centred over the program's main window (the frame), or over the window that is
// active when the program has none, and inside the screen.
void PlaceOverProgram(QWidget* help)
{
    QWidget* over = nullptr;
    // The help window itself is skipped, so the help is never centred over itself; the first
    // visible main window wins.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!over && window != help && window->isVisible() && qobject_cast<QMainWindow*>(window))
            over = window;
    if (!over)
        over = QApplication::activeWindow();
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // No larger than the window it opens over, nor than the screen.
    QRect place(QPoint(), over ? help->size().boundedTo(over->size() * 0.9) : help->size());
    place.moveCenter(over ? over->frameGeometry().center() : area.center());
    if (area.isValid()) {
        place.setSize(place.size().boundedTo(area.size()));
        // The size was bounded to the area first, so the upper limit never falls below the lower
        // one, as std::clamp needs; right() is inclusive, hence the +1. An area of 0..1919 and a
        // width of 900 allow a left edge of at most 1020.
        place.moveLeft(std::clamp(place.left(), area.left(), area.right() - place.width() + 1));
        place.moveTop(std::clamp(place.top(), area.top(), area.bottom() - place.height() + 1));
    }
    help->resize(place.size());
    help->move(place.topLeft());
}

} // namespace

void SetHelpSink(HelpSink newSink)
{
    sink = std::move(newSink);
}

void SetHelpFolder(const QString& newFolder)
{
    folder = newFolder;
}

QString HelpFolder()
{
    if (!folder.isEmpty())
        return folder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"));
}

QWidget* ShowHelp(const HelpRequest& request)
{
    // The sink's result is returned as is, and nothing below runs.
    if (sink)
        return sink(request);
    const qsizetype separator = request.path.indexOf(pageSeparator);
    const QString helpFile = separator < 0 ? request.path : request.path.left(separator);
    const QString page = separator < 0 ? QString() : request.path.mid(separator + pageSeparator.size());
    const QString baseName = QFileInfo(helpFile.trimmed()).completeBaseName();
    // A path of blanks, or one such as "::/page", names no file and opens nothing.
    if (baseName.isEmpty())
        return nullptr;

    // operator[] inserts a null pointer for a new name; the QPointer turns null once a closed
    // window is deleted through WA_DeleteOnClose, so the window is built again on the next
    // request.
    QPointer<HelpWindow>& window = windows[baseName.toLower()];
    if (!window) {
        window = new HelpWindow(HelpFolder(), baseName);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // A window is placed only when it is built, so one the user has moved stays where it is.
        PlaceOverProgram(window);
    }
    switch (request.command) {
    case HelpCommand::DisplayTopic:
        if (page.isEmpty())
            window->ShowContents();
        else
            window->ShowTopic(page);
        break;
    case HelpCommand::DisplayContents:
        window->ShowContents();
        break;
    case HelpCommand::DisplayIndex:
        window->ShowIndex(request.keyword);
        break;
    }
    // show() alone would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace jornix
