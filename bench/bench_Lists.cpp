// Lists over 100,000 records of an enciphered file, each figure beside a plain QTableView over the same rows
// in the same run:
//   1. a refresh tick over ten open lists when nothing has changed (no page may be read), and after one
//      record written: ten lists on screen, in one turn and each on its window's program thread as the
//      program refreshes them, and ten in the frame's area with one in sight;
//   2. the first screen of a list in which one row in 1,000 passes the private-record rule;
//   3. a search-shaped scan of every note on a worker thread while a list window stays responsive: the
//      longest turn of the GUI loop during the scan.
#include "platform/framework/BrowseList.h"
#include "platform/framework/BrowseListModel.h"
#include "platform/framework/ErrorReporter.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Transaction.h"
#include "platform/store/WorkerRead.h"

#include "BenchLists.h"
#include "TurnWatch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

using namespace jornix;

namespace {

constexpr int Records = 100000;
constexpr int Lists = 10;
constexpr qint32 Viewer = 1;

void Report(const char* what, double milliseconds, const char* note = "")
{
    std::printf("%-64s %9.3f ms %s\n", what, milliseconds, note);
}

double Ms(qint64 nanoseconds, int times = 1)
{
    return double(nanoseconds) / times / 1e6;
}

// A plain QTableView over rows already in memory, laid out and drawn as the list is.
std::unique_ptr<QTableView> PlainTable(const std::vector<QStringList>& rows, QStandardItemModel& model)
{
    model.clear();
    model.setColumnCount(3);
    for (const QStringList& texts : rows) {
        QList<QStandardItem*> items;
        for (const QString& text : texts)
            items << new QStandardItem(text);
        model.appendRow(items);
    }
    auto view = std::make_unique<QTableView>();
    view->setModel(&model);
    view->resize(800, 600);
    view->show();
    return view;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    QTemporaryDir folder;
    bench::UseBenchKey();
    Catalogue catalogue;
    const int flags = KeyFlag::NoCase | KeyFlag::Opt;
    Table& contacts = bench::ContactsTable(catalogue);
    contacts.AddByte("Private")
        .AddLong("UniqueID")
        .AddMemo("Notes", 32000)
        .AddKey("NumK", {"Num"}, KeyFlag::Primary | flags, "by Contact Number", true)
        .AddKey("LNameK", {"LName", "FName"}, KeyFlag::Dup | flags, "by Last Name")
        .AddKey("CompanyK", {"Company"}, KeyFlag::Dup | flags, "by Company");
    contacts.SetPrivateFields("Private", "UniqueID");
    catalogue.SetFolder(folder.path());
    if (!contacts.Open())
        return 1;

    QElapsedTimer timer;
    timer.start();
    const bool written = bench::WriteNumbered(contacts, Records, [&](Record& buffer, int number) {
        buffer.SetValue(1, QStringLiteral("Name %1").arg((number * 7919) % Records, 6, 10, QLatin1Char('0')));
        buffer.SetValue(2, QStringLiteral("First %1").arg(number % 311));
        buffer.SetValue(3, QStringLiteral("Company %1").arg(number % 97));
        // One row in 1,000 is public; the others are private to another user.
        buffer.SetValue(4, number % 1000 == 0 ? 0 : 1);
        buffer.SetValue(5, 2);
        buffer.SetValue(
            6, QStringLiteral("Notes of contact %1, met at the %2 fair")
                   .arg(number)
                   .arg(number == Records / 2 ? QStringLiteral("needle") : QStringLiteral("spring")));
    });
    if (!written)
        return 1;
    std::printf("%d records written in %lld ms\n\n", Records, timer.elapsed());

    bench::ListAccess contactsAccess(contacts);
    TableRelations& relations = contactsAccess.relations;
    bench::WarmUp();

    struct OpenList
    {
        std::unique_ptr<WindowController> window;
        std::unique_ptr<View> view;
        std::unique_ptr<BrowseList> list;
        int control = 0;
    };
    const auto open = [&](bool ruleInSql, WindowDescription* frame = nullptr) {
        OpenList open;
        open.window = std::make_unique<WindowController>(QStringLiteral("Bench"), QStringLiteral("Contacts"),
                                                         WindowType::Child, frame);
        const int control = open.window->window.List({{"Last Name", {}, Qt::AlignLeft},
                                                      {"First Name", {}, Qt::AlignLeft},
                                                      {"Company", {}, Qt::AlignLeft}});
        open.window->window.Root()->resize(800, 600);
        open.view = std::make_unique<View>(contacts);
        if (ruleInSql) {
            open.view->SetPrivateRule([] { return QVariant(Viewer); });
            open.list = std::make_unique<BrowseList>();
        } else {
            // The rule checked in C++ after each read, as lists did before.
            struct CheckedList : BrowseList
            {
                int CheckRecord(const Record& record) override
                {
                    return record.Long(4) != 0 && record.Long(5) != Viewer;
                }
            };
            open.list = std::make_unique<CheckedList>();
        }
        open.control = control;
        open.list->Init(control, *open.view, relations, *open.window);
        open.list->AddOrder(contacts.KeyIndex("CON:LNameK"));
        open.list->MapField(QStringLiteral("CON:LName"), 0);
        open.list->MapField(QStringLiteral("CON:FName"), 1);
        open.list->MapField(QStringLiteral("CON:Company"), 2);
        open.window->window.Root()->show();
        return open;
    };
    const auto shownRows = [](const BrowseList& list) {
        std::vector<QStringList> rows;
        for (int row = 0; row < list.RowCount(); ++row)
            rows.push_back(list.Row(row)->texts);
        return rows;
    };
    QStandardItemModel plainModel;

    // 2. The first screen where one row in 1,000 passes the private rule.
    std::printf("First screen, one row in 1,000 passes the private-record rule\n");
    std::vector<QStringList> firstRows;
    for (const bool inSql : {true, false}) {
        QElapsedTimer first;
        first.start();
        OpenList list = open(inSql);
        const qint64 built = first.nsecsElapsed();
        list.list->ReadFirst();
        const qint64 read = first.nsecsElapsed();
        list.window->window.Root()->grab();
        Report(inSql ? "  list, rule in the view's SQL: window, rows read, drawn"
                     : "  list, rule checked in C++ after the read (before)",
               Ms(first.nsecsElapsed()));
        Report("    of which the rows read", Ms(read - built));
        if (inSql)
            firstRows = shownRows(*list.list);
        list.list->Kill();
    }
    {
        QElapsedTimer plain;
        plain.start();
        auto view = PlainTable(firstRows, plainModel);
        view->grab();
        Report("  plain QTableView over the same rows (already in memory)", Ms(plain.nsecsElapsed()));
    }

    // 1. A refresh tick over ten open lists, nothing changed.
    // One record written, which the open lists show once they re-read.
    const auto writeOne = [&](int number, const QString& name) {
        contacts.Buffer().Clear();
        contacts.Buffer().SetValue(0, number);
        contacts.Buffer().SetValue(1, name);
        contacts.Insert();
    };
    std::printf("\nRefresh tick over %d open lists\n", Lists);
    std::vector<OpenList> lists;
    for (int index = 0; index < Lists; ++index) {
        lists.push_back(open(true));
        lists.back().list->ReadFirst();
        lists.back().window->window.Root()->grab();
    }
    int pagesBefore = 0;
    for (const OpenList& list : lists)
        pagesBefore += list.list->PagesRead();
    constexpr int Ticks = 1000;
    QElapsedTimer tick;
    tick.start();
    for (int round = 0; round < Ticks; ++round)
        for (OpenList& list : lists)
            list.list->Refresh();
    const qint64 ticks = tick.nsecsElapsed();
    int pagesAfter = 0;
    for (const OpenList& list : lists)
        pagesAfter += list.list->PagesRead();
    Report(
        "  ten lists, nothing changed, per tick", Ms(ticks, Ticks),
        qPrintable(QStringLiteral("(%1 pages read in %2 ticks)").arg(pagesAfter - pagesBefore).arg(Ticks)));
    {
        // A change: one record written, then a tick that re-reads the ten lists.
        writeOne(Records + 1, QStringLiteral("Aaron"));
        QElapsedTimer changed;
        changed.start();
        for (OpenList& list : lists)
            list.list->Refresh();
        for (OpenList& list : lists)
            list.window->window.Root()->grab();
        Report("  ten lists, one record written: the tick re-reads and draws", Ms(changed.nsecsElapsed()));
    }
    for (OpenList& list : lists)
        list.list->Kill();
    lists.clear();
    {
        // As the program holds them: each list's window on a program thread of its own, which opened the
        // table, read the list and waits in the window's loop. A write's refresh reaches each thread as an
        // event; each re-reads in its own turn, and the loop draws. The longest turn of the GUI loop from
        // the refresh until all ten have drawn.
        std::vector<OpenList> threaded(Lists);
        std::vector<ThreadNumber> threads;
        for (int index = 0; index < Lists; ++index)
            threads.push_back(StartProcedureThread([&, index] {
                if (!contacts.Open())
                    return;
                OpenList& list = threaded[std::size_t(index)];
                list = open(true);
                list.list->ReadFirst();
                list.window->EventLoop();
                list.list->Kill();
                contacts.Close();
            }));
        WaitForProgramThreads(60000);
        // On screen, as the program's windows are when a write reaches them: exposed and drawn.
        const QDeadlineTimer exposing(10000);
        while (!exposing.hasExpired() &&
               std::any_of(threaded.begin(), threaded.end(), [](const OpenList& list) {
                   const QWindow* window = list.window ? list.window->window.Root()->windowHandle() : nullptr;
                   return !window || !window->isExposed();
               }))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        writeOne(Records + 3, QStringLiteral("Adam"));
        bench::TurnWatch watch;
        watch.Start();
        for (int index = 0; index < Lists; ++index)
            PostEvent(BrowseListEvent::ShownAgain, threaded[std::size_t(index)].control,
                      threads[std::size_t(index)]);
        WaitForProgramThreads(60000);
        QCoreApplication::processEvents(); // the lists draw
        const double longest = watch.StopMs();
        int showingIt = 0; // the lists whose first screen holds the new record
        for (const OpenList& list : threaded)
            for (int row = 0; row < list.list->RowCount(); ++row)
                showingIt += list.list->Row(row)->texts.value(0) == QStringLiteral("Adam");
        Report("  ten lists, one record written, each on its window's thread: the longest GUI turn", longest,
               qPrintable(QStringLiteral("(%1 of 10 show it; target: under 20 ms)").arg(showingIt)));
        for (const ThreadNumber thread : threads)
            PostEvent(Event::CloseWindow, 0, thread);
        WaitForProgramThreads(60000);
    }
    {
        std::vector<std::unique_ptr<QTableView>> plain;
        std::vector<std::unique_ptr<QStandardItemModel>> models;
        for (int index = 0; index < Lists; ++index) {
            models.push_back(std::make_unique<QStandardItemModel>());
            plain.push_back(PlainTable(firstRows, *models.back()));
            plain.back()->grab();
        }
        QElapsedTimer reset;
        reset.start();
        constexpr int Resets = 100;
        for (int round = 0; round < Resets; ++round)
            for (int index = 0; index < Lists; ++index) {
                models[size_t(index)]->clear();
                for (const QStringList& texts : firstRows) {
                    QList<QStandardItem*> items;
                    for (const QString& text : texts)
                        items << new QStandardItem(text);
                    models[size_t(index)]->appendRow(items);
                }
            }
        Report("  ten plain QTableViews refilled with the same rows, per tick",
               Ms(reset.nsecsElapsed(), Resets));
    }
    {
        // The same ten lists as the program holds them, in the frame's area, each maximised: one in sight.
        // A write re-reads the one in sight; the others read when they are drawn again.
        WindowDescription frame(QStringLiteral("Frame"), WindowType::Frame);
        frame.Root()->resize(1200, 900);
        frame.Root()->show();
        std::vector<OpenList> framed;
        for (int index = 0; index < Lists; ++index) {
            framed.push_back(open(true, &frame));
            framed.back().list->ReadFirst();
            framed.back().window->window.Root()->showMaximized();
        }
        QCoreApplication::sendPostedEvents();
        frame.Root()->grab();
        int pages = 0;
        for (const OpenList& list : framed)
            pages -= list.list->PagesRead();
        writeOne(Records + 2, QStringLiteral("Abel"));
        QElapsedTimer changed;
        changed.start();
        for (OpenList& list : framed)
            list.list->Refresh();
        frame.Root()->grab();
        const qint64 tick = changed.nsecsElapsed();
        for (const OpenList& list : framed)
            pages += list.list->PagesRead();
        Report("  ten lists in the frame, one in sight, one record written: the tick", Ms(tick),
               qPrintable(QStringLiteral("(%1 pages read; target: under 20 ms)").arg(pages)));
        for (OpenList& list : framed)
            list.list->Kill();
    }

    // 3. A search-shaped scan of every note on a worker thread while a list window stays responsive.
    std::printf("\nSearch through %d notes while a list window is open\n", Records);
    OpenList shown = open(true);
    shown.list->ReadFirst();
    shown.window->window.Root()->grab();
    bench::TurnWatch watch;
    std::atomic<int> hits{0};
    double scanMs = 0;
    bool done = false;
    StartProcedureThread([&] {
        contacts.Open();
        WorkerRead read(contacts);
        QElapsedTimer scan;
        scan.start();
        const Status status = read.Run([&](const Record& record, qint64) {
            if (record.Text(6).contains(QStringLiteral("needle"), Qt::CaseInsensitive))
                ++hits;
            return true;
        });
        scanMs = Ms(scan.nsecsElapsed());
        if (!status)
            std::printf("scan failed: %s\n", qPrintable(status.Message()));
        contacts.Close();
        done = true;
    });
    watch.Start();
    // The list window is drawn over and over meanwhile, as a user who scrolls it.
    QTimer redraw;
    redraw.setInterval(10);
    QObject::connect(&redraw, &QTimer::timeout, [&] { shown.window->window.Root()->repaint(); });
    redraw.start();
    WaitForProgramThreads(60000);
    redraw.stop();
    const double longest = watch.StopMs();
    if (!done)
        std::printf("the scan did not end\n");
    Report("  scan on a worker thread (program thread waits by giving way)", scanMs,
           qPrintable(QStringLiteral("(%1 hit)").arg(hits.load())));
    Report("  longest turn of the GUI loop meanwhile", longest, "(target: under 20 ms)");
    {
        // Baseline: the same window drawn as often for as long, with no read.
        watch.Start();
        redraw.start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < qint64(scanMs))
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        redraw.stop();
        Report("  baseline: the same loop and drawing as long, no read", watch.StopMs());
    }
    {
        // The same scan on the GUI thread, as a plain program would run it: one turn as long as the scan.
        auto plain = PlainTable(firstRows, plainModel);
        View all(contacts);
        QElapsedTimer scan;
        scan.start();
        int plainHits = 0;
        std::vector<ViewRow> page;
        Position at;
        while (all.Read(at, Direction::Forward, 2000, page) && !page.empty()) {
            for (const ViewRow& row : page)
                plainHits += row.record.Text(6).contains(QStringLiteral("needle"), Qt::CaseInsensitive);
            at = page.back().position;
        }
        Report("  the same scan on the GUI thread beside a plain QTableView: its turn",
               Ms(scan.nsecsElapsed()), qPrintable(QStringLiteral("(%1 hit)").arg(plainHits)));
    }
    shown.list->Kill();
    EndProgramThreads();
    return 0;
}
