/*
 * Shows one help file: a contents tree and a keyword index, both read from "text|page" files in
 * the help folder, beside a browser that shows the pages from that same folder. The constructor
 * loads both lists and wires their clicks, the keyword box and the browser's navigation to the
 * private slots. Every way to a page runs through ShowTopic, which resolves a page name or an
 * index keyword to a file through FindPage. ShowTopic then keeps the contents selection in step
 * through ShowInContents. chosenEntry_ and chosenKeyword_ are set only for the length of one
 * ShowTopic call, so that ShowInContents can tell which of several entries naming one page the
 * user picked.
 */
#include "platform/help/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace jornix {
namespace {

// Holds an entry's page, which may end in "#section".
constexpr int PageRole = Qt::UserRole;

// Lines of "text|page" with blank lines and "#" comments left out; leading blanks are kept.
QStringList ReadLines(const QString& fileName)
{
    QStringList lines;
    QFile file(fileName);
    // A missing or unreadable file gives no lines, and so an empty tab.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const QString trimmed = line.trimmed();
        // The untrimmed line is kept because LoadContents reads the depth from its leading blanks;
        // each kept line has a "|", though its page may be empty.
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')) && trimmed.contains(QLatin1Char('|')))
            lines += line;
    }
    return lines;
}

} // namespace

HelpWindow::HelpWindow(const QString& folder, const QString& baseName, QWidget* parent)
    : QWidget(parent), folder_(folder), baseName_(baseName)
{
    setWindowTitle(baseName + QStringLiteral(" Help"));
    resize(900, 650);

    tabs_ = new QTabWidget;
    contents_ = new QTreeWidget;
    contents_->setObjectName(QStringLiteral("contents"));
    contents_->setHeaderHidden(true);
    tabs_->addTab(contents_, QStringLiteral("Contents"));

    auto* indexPane = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPane);
    indexLayout->setContentsMargins(0, 0, 0, 0);
    keyword_ = new QLineEdit;
    keyword_->setObjectName(QStringLiteral("keyword"));
    keywords_ = new QListWidget;
    keywords_->setObjectName(QStringLiteral("keywords"));
    indexLayout->addWidget(keyword_);
    indexLayout->addWidget(keywords_);
    tabs_->addTab(indexPane, QStringLiteral("Index"));

    page_ = new QTextBrowser;
    page_->setObjectName(QStringLiteral("page"));
    page_->setOpenExternalLinks(true);

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(page_);
    // Only the page grows when the window is resized.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    LoadContents();
    LoadIndex();

    connect(contents_, &QTreeWidget::itemActivated, this, &HelpWindow::ShowEntry);
    // Both a click and activation from the keyboard show an entry.
    connect(contents_, &QTreeWidget::itemClicked, this, &HelpWindow::ShowEntry);
    // textEdited fires only when the user types, not on setText, which is why ShowIndex calls
    // FollowIndex itself.
    connect(keyword_, &QLineEdit::textEdited, this, &HelpWindow::FollowIndex);
    // Enter shows the highlighted keyword, if there is one.
    connect(keyword_, &QLineEdit::returnPressed, this, [this] {
        if (QListWidgetItem* item = keywords_->currentItem())
            ShowKeyword(item);
    });
    connect(keywords_, &QListWidget::itemActivated, this, &HelpWindow::ShowKeyword);
    connect(keywords_, &QListWidget::itemClicked, this, &HelpWindow::ShowKeyword);
    // Links followed inside a page also move currentPage_ and the contents selection.
    connect(page_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        currentPage_ = QFileInfo(url.toLocalFile()).fileName();
        ShowInContents(currentPage_);
    });
    // Escape closes the help, as it does the program's dialogs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::ShowInContents(const QString& page)
{
    const auto shows = [&](const QTreeWidgetItem* item) {
        // An entry's page without its "#section" and folder part, compared with the shown file
        // name regardless of case; an empty page matches no entry.
        const QString itemPage = item->data(0, PageRole).toString().section(QLatin1Char('#'), 0, 0);
        return !page.isEmpty() && QFileInfo(itemPage).fileName().compare(page, Qt::CaseInsensitive) == 0;
    };
    // Two entries may name one page ("Journal" and "Date View"): the entry chosen in the contents stays
    // chosen; else the one that names the section shown, else the one titled as the keyword chosen or the
    // page, else the first.
    QTreeWidgetItem* item = chosenEntry_ && shows(chosenEntry_) ? chosenEntry_ : nullptr;
    const QString section = page_->source().fragment();
    // A keyword picked from the index comes before the page's HTML title.
    const QString title = chosenKeyword_.isEmpty() ? page_->documentTitle() : chosenKeyword_;
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* titled = nullptr;
    // Iteration is in pre-order and stops at the first entry whose section matches; titled and
    // first keep their earliest hits.
    for (QTreeWidgetItemIterator it(contents_); *it && !item; ++it) {
        if (!shows(*it))
            continue;
        const QString itemSection = (*it)->data(0, PageRole).toString().section(QLatin1Char('#'), 1);
        // For example, a URL "tasks.htm#due" picks the entry "Due|tasks.htm#due" over
        // "Tasks|tasks.htm".
        if (!section.isEmpty() && itemSection.compare(section, Qt::CaseInsensitive) == 0)
            item = *it;
        if (!titled && (*it)->text(0).compare(title.trimmed(), Qt::CaseInsensitive) == 0)
            titled = *it;
        if (!first)
            first = *it;
    }
    if (!item)
        item = titled ? titled : first;
    // A page that no entry names clears the selection, so no stale entry stays highlighted.
    if (!item) {
        contents_->clearSelection();
        return;
    }
    // Ancestors are expanded so the entry can be seen even if the user collapsed a branch.
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    contents_->setCurrentItem(item);
    contents_->scrollToItem(item);
}

void HelpWindow::LoadContents()
{
    // Each level of nesting is two leading blanks.
    std::vector<QTreeWidgetItem*> parents;
    for (const QString& line : ReadLines(QDir(folder_).filePath(baseName_ + QStringLiteral(".contents")))) {
        const qsizetype indent =
            std::find_if(line.begin(), line.end(), [](QChar c) { return !c.isSpace(); }) - line.begin();
        // The depth is capped at one below the deepest open parent. For example, lines indented by
        // 0, 2, 6 and 0 blanks nest at depths 0, 1, 2 and 0.
        const std::size_t depth = std::min<std::size_t>(std::size_t(indent / 2), parents.size());
        const QString title = line.section(QLatin1Char('|'), 0, 0).trimmed();
        // The page is everything after the first "|".
        const QString page = line.section(QLatin1Char('|'), 1).trimmed();
        // This drops the parents left from deeper earlier lines, so back() is the parent at depth
        // minus one.
        parents.resize(depth);
        auto* item = depth == 0 ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, title);
        item->setData(0, PageRole, page);
        parents.push_back(item);
    }
    contents_->expandAll();
}

void HelpWindow::LoadIndex()
{
    for (const QString& line : ReadLines(QDir(folder_).filePath(baseName_ + QStringLiteral(".index"))))
        index_.push_back(
            {line.section(QLatin1Char('|'), 0, 0).trimmed(), line.section(QLatin1Char('|'), 1).trimmed()});
    // The stable sort keeps keywords that differ only in case in their written order, so
    // ShowTopic's lookup finds the first one written.
    std::stable_sort(index_.begin(), index_.end(), [](const IndexEntry& a, const IndexEntry& b) {
        return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
    });
    for (const IndexEntry& entry : index_) {
        auto* item = new QListWidgetItem(entry.keyword, keywords_);
        item->setData(PageRole, entry.page);
    }
}

void HelpWindow::FollowIndex(const QString& typed)
{
    for (int row = 0; row < keywords_->count(); ++row) {
        // The rows are sorted, so this is the alphabetically first match; empty text picks row 0,
        // and no match leaves the current row as it was.
        if (keywords_->item(row)->text().startsWith(typed.trimmed(), Qt::CaseInsensitive)) {
            keywords_->setCurrentRow(row);
            keywords_->scrollToItem(keywords_->item(row), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

QString HelpWindow::FindPage(const QString& page) const
{
    // Pages lie in the help folder itself and are found without regard to case.
    const QString name = QFileInfo(page).fileName();
    if (name.isEmpty())
        return {};
    const QDir folder(folder_);
    // The exact name is tried first; the folder is listed only when its case differs, and then the
    // first match in listing order is taken.
    if (QFileInfo(folder.filePath(name)).isFile())
        return folder.filePath(name);
    for (const QString& candidate : folder.entryList(QDir::Files)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(candidate);
    }
    return {};
}

void HelpWindow::ShowTopic(const QString& page)
{
    // A page may name a section of it ("tasks.htm#due"); a topic that names no page is looked up among the
    // keywords of the index, as "Exit Program" is.
    QString name = page.section(QLatin1Char('#'), 0, 0);
    QString section = page.section(QLatin1Char('#'), 1);
    QString file = FindPage(name);
    if (file.isEmpty()) {
        // The whole topic must equal a keyword, regardless of case; among equal keywords the first
        // in sorted order wins.
        const auto entry = std::find_if(index_.begin(), index_.end(), [&](const IndexEntry& candidate) {
            return candidate.keyword.compare(page.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (entry != index_.end()) {
            section = entry->page.section(QLatin1Char('#'), 1);
            file = FindPage(entry->page.section(QLatin1Char('#'), 0, 0));
        }
    }
    if (file.isEmpty()) {
        // Clearing it lets a later ShowContents or ShowIndex open the first topic.
        currentPage_.clear();
        page_->setHtml(QStringLiteral("<h1>Page not found</h1><p>The help has no page \"%1\".</p>")
                           .arg(page.toHtmlEscaped()));
        return;
    }
    QUrl url = QUrl::fromLocalFile(file);
    if (!section.isEmpty())
        url.setFragment(section);
    page_->setSource(url);
    currentPage_ = QFileInfo(file).fileName();
    ShowInContents(currentPage_);
}

void HelpWindow::ShowContents()
{
    tabs_->setCurrentIndex(0);
    // Opens the first top-level entry only when nothing is shown yet; otherwise the page being
    // read stays.
    if (currentPage_.isEmpty() && contents_->topLevelItemCount() > 0)
        ShowTopic(contents_->topLevelItem(0)->data(0, PageRole).toString());
}

void HelpWindow::ShowIndex(const QString& keyword)
{
    tabs_->setCurrentIndex(1);
    keyword_->setText(keyword);
    FollowIndex(keyword);
    keyword_->setFocus();
    // The page of the keyword asked for; without one, the page being read or the first.
    QListWidgetItem* found = keywords_->currentItem();
    // The current row is checked against the keyword because FollowIndex leaves a stale row when
    // nothing matches.
    if (found && !keyword.trimmed().isEmpty() &&
        found->text().startsWith(keyword.trimmed(), Qt::CaseInsensitive))
        ShowKeyword(found);
    else if (currentPage_.isEmpty() && contents_->topLevelItemCount() > 0)
        ShowTopic(contents_->topLevelItem(0)->data(0, PageRole).toString());
}

void HelpWindow::ShowEntry(QTreeWidgetItem* entry)
{
    // Cleared afterwards, so a later link or index pick is not tied to this entry.
    chosenEntry_ = entry;
    ShowTopic(entry->data(0, PageRole).toString());
    chosenEntry_ = nullptr;
}

void HelpWindow::ShowKeyword(QListWidgetItem* keyword)
{
    // Cleared afterwards for the same reason as chosenEntry_.
    chosenKeyword_ = keyword->text();
    ShowTopic(keyword->data(PageRole).toString());
    chosenKeyword_.clear();
}

} // namespace jornix
