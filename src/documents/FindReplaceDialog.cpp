/*
 * A Find or Replace dialog over a RichTextControl; the replace flag adds a "Replace with" field
 * and two buttons. FindNext searches from the end of the selection, wraps to the start, and
 * selects the match. ReplaceOne replaces only a selection that already matches, then finds the
 * next one. ReplaceAll hands the work to the control and reports the count. Messages appear in a
 * label inside the dialog.
 */
#include "documents/FindReplaceDialog.h"

#include "platform/richtext/RichTextControl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace jornix {

FindReplaceDialog::FindReplaceDialog(RichTextControl* control, bool replace, QWidget* parent)
    : QDialog(parent), control_(control), findText_(new QLineEdit), matchCase_(new QCheckBox),
      message_(new QLabel)
{
    setObjectName(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    findText_->setObjectName(QStringLiteral("FindWhat"));
    matchCase_->setObjectName(QStringLiteral("MatchCase"));
    matchCase_->setText(QStringLiteral("Match &case"));
    message_->setObjectName(QStringLiteral("Message"));
    findText_->setMinimumWidth(260);
    // A current selection prefills the search text.
    if (control && control->textCursor().hasSelection())
        findText_->setText(control->textCursor().selectedText());

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fi&nd what:"), findText_);
    if (replace) {
        // replaceText_ exists only in replace mode. The replace methods return early when it is
        // null.
        replaceText_ = new QLineEdit;
        replaceText_->setObjectName(QStringLiteral("ReplaceWith"));
        fields->addRow(QStringLiteral("Re&place with:"), replaceText_);
    }
    fields->addRow(QString(), matchCase_);
    fields->addRow(QString(), message_);

    auto* buttons = new QVBoxLayout;
    auto addButton = [&](const QString& text, const QString& name) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        buttons->addWidget(button);
        return button;
    };
    QPushButton* findNext = addButton(QStringLiteral("&Find Next"), QStringLiteral("FindNext"));
    findNext->setDefault(true);
    connect(findNext, &QPushButton::clicked, this, [this] { FindNext(); });
    if (replace) {
        connect(addButton(QStringLiteral("&Replace"), QStringLiteral("ReplaceOne")), &QPushButton::clicked,
                this, [this] { ReplaceOne(); });
        connect(addButton(QStringLiteral("Replace &All"), QStringLiteral("ReplaceAll")),
                &QPushButton::clicked, this, [this] { ReplaceAll(); });
    }
    // Close accepts the dialog. Edits already made stay in the control.
    connect(addButton(QStringLiteral("Close"), QStringLiteral("Close")), &QPushButton::clicked, this,
            &QDialog::accept);
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
}

// Returns true and selects the match when one is found. A negative result from Find means no
// match. For example, with the selection ending at 40 and the only match at 10, the first search
// fails and the second, from 0, selects 10 onward.
bool FindReplaceDialog::FindNext()
{
    if (!control_ || findText_->text().isEmpty())
        return false;
    const QString text = findText_->text();
    const bool matchCase = matchCase_->isChecked();
    int at = control_->Find(text, control_->textCursor().selectionEnd(), matchCase);
    if (at < 0)
        at = control_->Find(text, 0, matchCase);
    if (at < 0) {
        say(QStringLiteral("\"%1\" was not found.").arg(text));
        return false;
    }
    say({});
    control_->SetSelStart(at);
    // The selection spans the length of the search text.
    control_->SetSelLength(int(text.size()));
    control_->ensureCursorVisible();
    return true;
}

// An empty selection never matches. The case rule follows the checkbox. control_ must not be null;
// both callers check it.
bool FindReplaceDialog::selectionMatches() const
{
    const QString selected = control_->textCursor().selectedText();
    return !selected.isEmpty() &&
           selected.compare(findText_->text(),
                            matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

void FindReplaceDialog::ReplaceOne()
{
    if (!control_ || !replaceText_ || control_->isReadOnly())
        return;
    // When the selection does not match, the first press only finds. The press after that
    // replaces.
    if (selectionMatches())
        control_->SetSelText(replaceText_->text());
    FindNext();
}

int FindReplaceDialog::ReplaceAll()
{
    // Empty search text returns 0 and shows no message.
    if (!control_ || !replaceText_ || control_->isReadOnly() || findText_->text().isEmpty())
        return 0;
    const int count = control_->ReplaceAll(findText_->text(), replaceText_->text(), matchCase_->isChecked());
    say(count == 0 ? QStringLiteral("\"%1\" was not found.").arg(findText_->text())
                   : QStringLiteral("%1 replaced.").arg(count));
    return count;
}

void FindReplaceDialog::say(const QString& text)
{
    message_->setText(text);
}

} // namespace jornix
