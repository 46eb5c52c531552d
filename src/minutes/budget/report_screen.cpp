/*
 * Builds and runs the frame shared by the two association report screens. The constructor makes
 * the window, title and year box, and addReportFrame adds the show button, grid, message and
 * bottom buttons. listMeetings keeps the meetings and period a search found, which the shown
 * accessors return and startPrintout requires; clearList forgets them. The window events keep the
 * grid and the bottom row at their distances from the window's edges.
 */
#include "report_screen.h"

#include "shared/text/typed_number.h"
#include "shared/ui/number_box.h"
#include "shared/dates/dates.h"
#include "shared/report/prt_frm.h"
#include "shared/ui/dialogs.h"
#include "shared/report/report.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"
#include "shared/ui/wait_cursor.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace budget;

// design_ is a reference, so the design given must outlive the screen; its UTF-8 caption names
// both the window and the title.
ReportScreen::ReportScreen(const ReportScreenDesign &design) : design_(design)
{
    const QString caption = QString::fromUtf8(design.caption);
    setDesign(caption, 13620, 8790);
    setReturnsToMenu(true);
    Title = addLabel(caption, {300, 150, 4200, 450}, {.points = 14, .caption = true});
    addLabel(QStringLiteral("年度"), {300, 815, 700, 285}, {.caption = true});
    // Four characters hold both a western year such as 2006 and a Heisei form such as "h18".
    ebox.set(0, addTextBox({1050, 800, 800, 315}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    // A fiscal year, western or Heisei ("h18", read by ReadYearBox), whose
    // meetings are listed: it makes no rows.
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("年度"),
                                            .rule = NumberRule{NumberShape::Code, 1000, 9999},
                                            .blank = BlankNumber::Nothing,
                                            .notice = [](NumberFault) { return YearRefusal(); },
                                            .useKey = Qt::Key_F10,
                                            .onlyLists = YearUse{.key = Qt::Key_F10}});
}

void ReportScreen::addReportFrame()
{
    Command.set(10, addButton(QStringLiteral("表示(F10)"), design_.show, design_.showTabIndex));
    List = addGrid({150, 1350, 13305, 6390});
    List->setFixedCols(0);
    message = addLabel(QString(), {300, 8100, 5000, 285});
    Command.set(2, addButton(QString::fromUtf8(design_.printCaption), {6200, 8000, 1650, 435}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {8000, 8000, 1650, 435}));
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {11800, 8000, 1650, 435}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintReport(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    ui::DeclareListingLabels({{message}, {Qt::Key_F10}, {Command(10)}});
}

void ReportScreen::init()
{
    setKeyPreview(true);
    ClearScreen();
}

void ReportScreen::ClearScreen()
{
    // The fields are cleared first, then the grid and the remembered display, and the year box's
    // text is selected last so typing replaces it.
    ClearForm(*this);
    clearList();
    message->clear();
    SelectAllText(ebox(0));
}

void ReportScreen::SetupGrid()
{
    SetGridColumns(*List, design_.columns);
    // The key columns stay hidden whatever the scale.
    for (int c = design_.firstKeyColumn; c < int(design_.columns.size()); ++c)
        List->setColWidth(c, 1);
}

void ReportScreen::clearList()
{
    // One row is left, which startPrintout counts as nothing listed.
    List->setRows(1);
    // The columns are set again after the rows are cut, with the key columns narrowed to width 1.
    SetupGrid();
    shown_.clear();
    period_ = {};
    // The message spoke of the display just forgotten.
    message->clear();
}

void ReportScreen::listMeetings(const ReportPeriod &period, const std::function<QList<MeetingRecord>()> &find,
                                const std::function<QList<QStringList>(const QList<MeetingRecord> &)> &rows)
{
    message->setText(QStringLiteral("検索中･････"));
    // repaint paints at once, so the message shows before the blocking search; the end message
    // below is painted the same way.
    message->repaint();
    {
        WaitCursor wait;
        // shown_ and period_ are set before rows runs, and rows is given shown_, so the grid and
        // the kept meetings match.
        shown_ = find();
        period_ = period;
        FillGridRows(*List, rows(shown_));
    }
    // The year box shows the year listed, as Enter writes it ("h18" as 2006).
    ebox(0)->setText(QString::number(period.nendo));
    message->setText(QStringLiteral("検索終了･････"));
    message->repaint();
}

bool ReportScreen::startPrintout(const QString &templateName)
{
    // Nothing listed is said before a printer is asked for.
    if (List->rows() <= 1 || shown_.isEmpty()) {
        AlertBox(NothingToPrintNotice());
        return false;
    }
    // The template is opened only after a printer is chosen; a cancelled dialog stops there.
    return AskPrinter() && OpenExcelTemplate(templateName);
}

bool ReportScreen::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Only Enter in the year box is read here; the key still goes on to Form::fieldKeyDown with
    // the box already rewritten.
    if (key == Qt::Key_Return && field == ebox(0)) {
        const YearBox y = ReadYearBox(NarrowNumberText(ebox(0)->text()));
        if (y.state == YearBox::State::Valid)
            ebox(0)->setText(QString::number(y.year));
    }
    return Form::fieldKeyDown(field, key, mods);
}

// ---------------------------------------------------------------- window

QList<QWidget *> ReportScreen::bottomRow() const
{
    // The same list in the same order goes to recording and to layout, so each measured distance
    // belongs to the same widget.
    return {Command(0), Command(1), Command(2), message};
}

bool ReportScreen::event(QEvent *e)
{
    edges_.recordOnShow(*e, *this, *List, bottomRow());
    return Form::event(e);
}

void ReportScreen::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    // Layout follows Form's own resize handling, so it uses the new size.
    edges_.apply(*this, *List, bottomRow());
}

void ReportScreen::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    // The kanji help window is unloaded only when the close is accepted; a refused close leaves it
    // open.
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

} // namespace kr
