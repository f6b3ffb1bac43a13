/*
 * Carries out the editing commands of TXEdit: clipboard, undo and redo, character colours and
 * fonts, lists and indents, view switches, word counting and selection, inserting text, dates and
 * files, and the find, replace and document-property dialogs. Most commands return at once when
 * text_ is null and otherwise forward to the rich text control or run a dialog on it
 * thread-modally. Dialogs that can change layout are followed by a Refresh of the control. The
 * selection, caret and formatting live in the control; TXEdit itself keeps only controlChars_ and
 * the measurements_ it hands to the dialogs.
 */
#include "documents/TXEdit.h"

#include "documents/BulletsAndNumberingDialog.h"
#include "documents/DateTimeList.h"
#include "documents/DocumentPropertiesDialog.h"
#include "documents/FindReplaceDialog.h"
#include "documents/ParagraphDialog.h"
#include "documents/StylesDialog.h"
#include "documents/TabsDialog.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/StatusBar.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/runtime/TextFromOutside.h"
#include "platform/runtime/TrailingBlanks.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

namespace jornix {

namespace {

// A character code of 32 or less separates words.
bool isSeparator(QChar c)
{
    return c.unicode() <= 32;
}

} // namespace

void TXEdit::Cut()
{
    if (text_)
        text_->Clip(1);
}

void TXEdit::Copy()
{
    // Copy asks for a selection first; Cut passes the request to the control whatever the
    // selection.
    if (text_ && HasSelection())
        text_->Clip(2);
}

void TXEdit::Paste()
{
    if (text_ && CanPaste())
        text_->Clip(3);
}

int TXEdit::HasSelection() const
{
    // Reported as 1 or 0 rather than bool, like the other query methods here.
    return text_ && text_->SelLength() != 0 ? 1 : 0;
}

int TXEdit::CanPaste()
{
    // The control plays no part: any clipboard content with at least one MIME format counts as
    // pasteable.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && !data->formats().isEmpty() ? 1 : 0;
}

void TXEdit::Undo()
{
    if (!text_)
        return;
    // With nothing to undo the user gets a message instead of a silent no-op.
    if (text_->CanUndo())
        text_->undo();
    else
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("TX TEXT"),
                       QStringLiteral("Nothing to undo!"));
}

void TXEdit::Redo()
{
    if (!text_)
        return;
    if (text_->CanRedo())
        text_->redo();
    else
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("TX TEXT"),
                       QStringLiteral("Nothing to redo!"));
}

int TXEdit::CanUndo() const
{
    return text_ && text_->CanUndo() ? 1 : 0;
}

int TXEdit::CanRedo() const
{
    return text_ && text_->CanRedo() ? 1 : 0;
}

void TXEdit::SelectAll()
{
    if (!text_)
        return;
    // The wait cursor must be restored after every setOverrideCursor, since the overrides stack.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    text_->SelectAll();
    QApplication::restoreOverrideCursor();
}

void TXEdit::ChooseForeColor()
{
    chooseColour(QStringLiteral("Foreground color"), false);
}

void TXEdit::ChooseBackColor()
{
    chooseColour(QStringLiteral("Background color"), true);
}

void TXEdit::chooseColour(const QString& title, bool background)
{
    if (!text_)
        return;
    const QTextCharFormat current = text_->currentCharFormat();
    QColor colour = background ? current.background().color() : current.foreground().color();
    // A format with no explicit colour gives an invalid QColor, so the dialog starts from white
    // for background or black for text.
    if (!colour.isValid())
        colour = background ? QColor(Qt::white) : QColor(Qt::black);
    if (!AskColour(colour, title))
        return;
    // The change holds only the chosen property, so merging it leaves every other attribute of the
    // selection as it was.
    QTextCharFormat change;
    if (background)
        change.setBackground(colour);
    else
        change.setForeground(colour);
    text_->mergeCurrentCharFormat(change);
}

void TXEdit::FontDialog()
{
    if (!text_)
        return;
    const QTextCharFormat current = text_->currentCharFormat();
    QFont font = current.font();
    // With no foreground brush set, the dialog starts from black instead of the brush's default
    // colour.
    QColor colour =
        current.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : current.foreground().color();
    if (!AskFont(font, colour))
        return;
    // Every font attribute the dialog returns is set, so merging applies the whole chosen font,
    // including underline and strike-out, to the selection.
    QTextCharFormat change;
    change.setForeground(colour);
    change.setFontFamilies({font.family()});
    change.setFontPointSize(font.pointSizeF());
    change.setFontWeight(font.weight());
    change.setFontItalic(font.italic());
    change.setFontUnderline(font.underline());
    change.setFontStrikeOut(font.strikeOut());
    text_->mergeCurrentCharFormat(change);
}

void TXEdit::ParagraphDialog()
{
    if (!text_)
        return;
    jornix::ParagraphDialog dialog(text_, measurements_);
    RunThreadModal(dialog);
    text_->Refresh();
}

void TXEdit::BulletsAndNumbering()
{
    if (!text_)
        return;
    BulletsAndNumberingDialog dialog(text_);
    RunThreadModal(dialog);
}

void TXEdit::TabDialog()
{
    if (!text_)
        return;
    TabsDialog dialog(text_, measurements_);
    RunThreadModal(dialog);
}

void TXEdit::StyleDialog()
{
    if (!text_)
        return;
    StylesDialog dialog(text_, measurements_);
    RunThreadModal(dialog);
}

int TXEdit::ListType() const
{
    return text_ ? text_->ListType() : 0;
}

void TXEdit::SetListType(qint32 listType)
{
    if (text_ && !text_->isReadOnly())
        text_->SetListType(listType);
}

void TXEdit::SetNumbering(qint32 firstNumber)
{
    // The numbering starts where the list starts; this platform's lists always count from 1, so the first
    // number is taken as the request for numbers.
    Q_UNUSED(firstNumber);
    SetListType(RichTextControl::NumberedList);
}

void TXEdit::IncreaseIndent()
{
    changeIndent(1);
}

void TXEdit::DecreaseIndent()
{
    changeIndent(-1);
}

void TXEdit::changeIndent(int step)
{
    if (!text_ || text_->isReadOnly())
        return;
    QTextList* list = text_->textCursor().currentList();
    if (!list)
        return;
    QTextListFormat format = list->format();
    // E.g. indent 1 and step -1 gives qMax(1, 0) = 1, equal to the current level, so the list is
    // left untouched; indent 2 and step +1 sets 3.
    const int level = qMax(1, format.indent() + step); // never out of the first level
    if (level == format.indent())
        return;
    format.setIndent(level);
    list->setFormat(format);
}

void TXEdit::SetControlChars(int show, int toggle)
{
    // Toggle takes precedence over show: toggle=1 flips the stored state whatever show is;
    // toggle=0 with show=5 stores 1.
    controlChars_ = toggle ? !controlChars_ : (show ? 1 : 0);
    if (text_)
        text_->SetControlChars(controlChars_);
}

void TXEdit::SetGridLines(int show, int toggle)
{
    // Unlike control characters, the grid line state is read back from the control, so TXEdit
    // keeps no copy of it.
    if (text_)
        text_->SetTableGridLines(toggle ? !text_->TableGridLines() : show != 0);
}

void TXEdit::SetEditMode(qint32 mode)
{
    if (text_)
        text_->SetEditMode(mode);
}

void TXEdit::SetZoom(qint32 percent)
{
    if (!text_)
        return;
    text_->SetZoomFactor(percent);
    text_->Refresh();
}

qint32 TXEdit::WordCount() const
{
    if (!text_)
        return 0;
    const QString text = text_->Text();
    // Leading and trailing separators are trimmed first so that a text of only separators counts 0
    // words.
    int first = 0, last = int(text.size());
    while (first < last && isSeparator(text.at(first)))
        ++first;
    while (last > first && isSeparator(text.at(last - 1)))
        --last;
    if (first == last)
        return 0;
    // After trimming, each separator-to-non-separator step starts one more word: "  ab  cd " trims
    // to "ab  cd", and the step into "c" makes the count 2.
    qint32 count = 1;
    for (int i = first + 1; i < last; ++i)
        if (isSeparator(text.at(i - 1)) && !isSeparator(text.at(i)))
            ++count;
    return count;
}

void TXEdit::SelectWord(qint32& start, qint32& end)
{
    if (!text_)
        return;
    // The word runs from the blank before the caret to the blank after it, within the caret's line.
    const QString text = text_->Text();
    const QTextBlock block = text_->textCursor().block();
    const int lineStart = block.position();
    // QTextBlock::length includes the block's closing separator, hence the minus one. For a block
    // at 10 holding "ab cd" with the caret at 13, from stops at 13 (a space at 12) and to runs to
    // 15, selecting "cd".
    const int lineEnd = block.position() + block.length() - 1;
    const int caret = text_->textCursor().position();
    int from = caret, to = caret;
    while (from > lineStart && text.at(from - 1) != QLatin1Char(' '))
        --from;
    while (to < lineEnd && text.at(to) != QLatin1Char(' '))
        ++to;
    // The bounds go back through start and end as well as becoming the control's selection.
    start = from;
    end = to;
    text_->SetSelStart(start);
    text_->SetSelLength(end - start);
}

void TXEdit::ReplaceAll(const QString& find, const QString& replacement)
{
    if (text_ && !text_->isReadOnly())
        text_->ReplaceAll(find, replacement);
}

void TXEdit::PlaceStatusBar()
{
    // The status bar sits under the text in the editor's layout; only a hidden one needs showing.
    if (statusBar_)
        statusBar_->show();
}

void TXEdit::SetSelText(const QString& text)
{
    if (!text_)
        return;
    QString clean = text;
    // NUL characters are dropped before the text reaches the control.
    clean.remove(QChar(0));
    text_->SetSelText(clean);
}

void TXEdit::InsertDateTime()
{
    if (!text_)
        return;
    DateTimeList list(QDateTime::currentDateTime());
    // Only an accepted dialog with a non-empty choice inserts anything.
    if (RunThreadModal(list) == QDialog::Accepted && !list.Chosen().isEmpty())
        SetSelText(list.Chosen());
}

void TXEdit::InsertTextFile()
{
    if (!text_)
        return;
    const QString name =
        AskOpenFileName(QStringLiteral("Insert Text"), QStringLiteral("Rich Text|*.RTF|Text (*.txt)|*.txt"),
                        {}, FileKind::Documents);
    if (!name.isEmpty()) {
        QString error;
        if (!ImportTextFile(name, &error))
            ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Insert Text"),
                           QStringLiteral("The file %1 cannot be imported: %2").arg(name, error));
    }
    // Runs whether the user cancelled, the import failed or it succeeded.
    text_->Refresh();
}

bool TXEdit::ImportTextFile(const QString& fileName, QString* error)
{
    if (!text_)
        return false;
    // Trailing blanks are stripped before both the open and the extension test.
    const QString trimmed = StripTrailingBlanks(fileName);
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Only the last three characters are compared, upper-cased: "notes.rtf" gives "RTF"; every
    // other name is decoded as outside plain text.
    if (trimmed.right(3).toUpper() == QLatin1String("RTF")) {
        // A file called RTF that does not begin with the RTF header is refused and nothing is
        // inserted.
        if (!bytes.startsWith("{\\rtf")) {
            if (error)
                *error = QStringLiteral("it holds no rich text.");
            return false;
        }
        // Each byte becomes one character; RTF escapes carry anything beyond that.
        text_->SetRTFSelText(QString::fromLatin1(bytes));
        // Problems met while reading the RTF are reported after it has been inserted.
        showLoadProblems(trimmed);
    } else {
        SetSelText(DecodeTextFromOutside(bytes));
    }
    return true;
}

void TXEdit::FindDialog()
{
    runFindReplace(false);
}

void TXEdit::ReplaceDialog()
{
    runFindReplace(true);
}

void TXEdit::runFindReplace(bool replace)
{
    if (!text_)
        return;
    FindReplaceDialog dialog(text_, replace);
    RunThreadModal(dialog);
    text_->Refresh();
}

int TXEdit::DocumentProperties()
{
    if (!text_)
        return 0;
    DocumentPropertiesDialog dialog(text_, measurements_);
    // 1 only when the dialog is accepted; 0 when cancelled or when there is no control.
    return RunThreadModal(dialog) == QDialog::Accepted ? 1 : 0;
}

void TXEdit::PageSetup()
{
    // DocumentProperties gives 0 when text_ is null, so text_ is only used after an accepted
    // dialog.
    if (DocumentProperties() == 1)
        text_->Refresh();
}

} // namespace jornix
