/*
 * Keeps finished pages in one unbuffered file inside a temporary folder. Each page is serialised
 * with QDataStream and appended, and its starting offset is remembered so that any page can be
 * read back by index. A page's bytes run from its offset to the next page's offset, or to the
 * file's end for the last page. If the folder or file cannot be made, the reason stays in error_,
 * the file stays closed, and Append and Read answer false. Remove closes the file, forgets the
 * offsets and deletes the folder.
 */
#include "platform/reportengine/PageSpool.h"

#include "platform/reportengine/SpoolFile.h"

#include <QCoreApplication>
#include <QDir>

namespace jornix {

PageSpool::PageSpool()
    : folder_(std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') +
                                              QCoreApplication::applicationName() +
                                              QStringLiteral("-pages-XXXXXX")))
{
    if (!folder_->isValid()) {
        error_ = QStringLiteral("the page folder cannot be made: %1").arg(folder_->errorString());
        return;
    }
    file_.setFileName(folder_->filePath(QStringLiteral("pages")));
    // Truncate empties a file left from an earlier open, so that offsets_ and the file's contents
    // start together at zero.
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        error_ = QStringLiteral("the page file cannot be made: %1").arg(file_.errorString());
}

PageSpool::~PageSpool() = default;

QString PageSpool::Folder() const
{
    return folder_ ? folder_->path() : QString();
}

bool PageSpool::Append(const Page& page)
{
    if (!file_.isOpen())
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << page;
    // The page begins where the file ends now. Its offset is kept only after a successful write,
    // so offsets_ never points at a page that was not written.
    const qint64 at = file_.size();
    QString reason;
    if (!AppendToSpool(file_, bytes, reason)) {
        error_ = QStringLiteral("the page file cannot be written: %1").arg(reason);
        return false;
    }
    offsets_.push_back(at);
    return true;
}

bool PageSpool::Read(int index, Page& page)
{
    if (index < 0 || index >= PageCount() || !file_.isOpen())
        return false;
    // Example: offsets 0, 120 and 300 in a 410-byte file. Page 1 reads bytes 120 to 300, and page
    // 2 reads bytes 300 to 410.
    const qint64 end = index + 1 < PageCount() ? offsets_[std::size_t(index) + 1] : file_.size();
    if (!file_.seek(offsets_[std::size_t(index)]))
        return false;
    const QByteArray bytes = file_.read(end - offsets_[std::size_t(index)]);
    QDataStream in(bytes);
    in >> page;
    return in.status() == QDataStream::Ok;
}

void PageSpool::Remove()
{
    file_.close();
    offsets_.clear();
    if (folder_)
        folder_->remove();
    folder_.reset();
}

} // namespace jornix
