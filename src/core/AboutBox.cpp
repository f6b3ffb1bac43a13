/*
 * Shows the program's about window: a logo beside a column with the product heading, description,
 * version and two clickable addresses, then a sunken line, the legal notice, the report engine's
 * name and a Continue button. The constructor builds the controls through the window builder and
 * keeps the integer ids of those it uses later. Init fills in the legal notice once the base
 * window's Init lets it go on. OnAccepted closes on Continue and opens a mail or web link when an
 * address region is clicked. Each address is a label placed inside a flat button, so the button
 * takes the click while the label shows underlined text.
 */
#include "core/AboutBox.h"

#include "core/OpenLink.h"
#include "core/StandardWindow.h"
#include "platform/framework/ReadableColour.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace jornix {
namespace {

// Not given to any control in the constructor; Init puts it into the Legal text once the base Init
// has returned a zero level.
const QString LegalNotice =
    QStringLiteral("Copyright \u00a9 Jornix. All rights reserved. This program is protected by copyright law "
                   "and international treaties.");

class AboutBoxWindow : public StandardWindow
{
public:
    AboutBoxWindow() : StandardWindow(QStringLiteral("AboutBox"), QStringLiteral("About Jornix"))
    {
        // The product beside the logo as the window's heading, the addresses under it, the notices under a
        // line, and Continue at the bottom right.
        window.Row([&] {
            window.Image(QStringLiteral("~jornix.svg")).Name(QStringLiteral("Logo")); // 1
            window.Column([&] {
                product_ = window
                               .Prompt(QStringLiteral("Jornix 2.0")) // 2
                               .Name(QStringLiteral("Product"))
                               .Font({}, HeadingPoints, FontStyle::Bold);
                window
                    .Prompt(QStringLiteral("Your personal journal of the events of your life.")) // 3
                    .Name(QStringLiteral("Description"));
                window.Prompt(QStringLiteral("Version: 2.0.1.0")).Name(QStringLiteral("Version"));  // 4
                window.Prompt(QStringLiteral("E-Mail:"));                                           // 5
                // Made with an empty caption. Its only content becomes the e-mail label once
                // LayOver runs at the end of the constructor.
                emailRegion_ = window.Button({}).Name(QStringLiteral("EmailLink"));                 // 6
                emailText_ = window.Prompt(MakerEmailAddress).Name(QStringLiteral("EmailAddress")); // 7
                window.Prompt(QStringLiteral("Web:"));                                              // 8
                webRegion_ = window.Button({}).Name(QStringLiteral("WebLink"));                     // 9
                webText_ = window.Prompt(MakerWebAddress).Name(QStringLiteral("WebAddress"));       // 10
            });
            window.Spacer();
        });
        // An empty panel that the constructor later turns into a three-pixel sunken horizontal
        // line. It relies on the panel's widget being a QFrame, because of the static_cast below.
        line_ = window.Panel([] {}).Name(QStringLiteral("Line")); // 11
        // Created empty; Init sets the text.
        legal_ = window.Text({}).Name(QStringLiteral("Legal"));   // 12
        window
            .Text(QStringLiteral("Reports and printing: Jornix Report Engine, version 9.0")) // 13
            .Name(QStringLiteral("ReportEngine"));
        window.Buttons([&] {
            continue_ =
                window.Button(QStringLiteral("Continue"), QStringLiteral("OKButton.gif")).Default(); // 14
        });
        // Runs only after every control exists, because it moves each address label into its
        // button through a new layout.
        LayOver(emailRegion_, emailText_);
        LayOver(webRegion_, webText_);
        auto* line = static_cast<QFrame*>(window.Widget(line_));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedHeight(3);
        SetHelp(QStringLiteral("aboutbox.htm"));
    }

    int Init() override
    {
        // A nonzero level from the base Init is returned as it is, so the legal text is set only
        // when the base lets the window go on.
        if (const int level = StandardWindow::Init())
            return level;
        window.SetLabel(legal_, LegalNotice);
        return Level::GoOn;
    }

    int OnAccepted(int control) override
    {
        // The close is posted before the base handler runs, so it is queued even when the base
        // returns a nonzero level and this method returns early.
        if (control == continue_)
            Post(Event::CloseWindow);
        if (const int level = StandardWindow::OnAccepted(control))
            return level;
        // Links are opened only when the base handler returned zero. The mail link is the address
        // with the mailto: scheme in front of it.
        if (control == emailRegion_)
            OpenLink(window.Root(), QStringLiteral("mailto:") + MakerEmailAddress);
        else if (control == webRegion_)
            OpenLink(window.Root(), MakerWebAddress);
        return Level::GoOn;
    }

private:
    // A region lies over its address: it holds the address, which leaves the clicks to it, and shows the
    // hand.
    void LayOver(int region, int text)
    {
        // Both casts rely on Button making a QPushButton and Prompt making a QLabel.
        auto* button = static_cast<QPushButton*>(window.Widget(region));
        auto* label = static_cast<QLabel*>(window.Widget(text));
        // Without word wrap, the size hint is a single line. The button's minimum size is then
        // taken from that hint, so the whole address shows.
        label->setWordWrap(false);
        // Mouse events pass through the label to the button beneath it. A click on the text
        // therefore reaches OnAccepted with the region's id, not the label's.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A link's blue, made lighter where the desktop's window colour is dark.
        const QColor link = ReadableOn(QColor(Qt::blue), label->palette().color(QPalette::Window));
        label->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;").arg(link.name()));
        // The layout is created with the button as its parent, so the button owns it. Adding the
        // label to the layout puts the label inside the button, and the zero margins let it fill
        // the button.
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label);
        button->setMinimumSize(label->sizeHint());
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the address stays beside its prompt
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("border: none; text-align: left;"));
        button->setCursor(Qt::PointingHandCursor);
    }

    // Control ids from the window builder; they stay 0 until the constructor assigns them.
    int emailRegion_ = 0;
    int emailText_ = 0;
    int webRegion_ = 0;
    int webText_ = 0;
    int continue_ = 0;
    int product_ = 0;
    int line_ = 0;
    int legal_ = 0;
};

} // namespace

// Builds the about window and hands it to RunProcedure.
void AboutBox()
{
    RunProcedure<AboutBoxWindow>();
}

} // namespace jornix
