/*
 * The branch extraction screen: init fills the branch combo and clears the screen, and 表示 (Action)
 * checks the typed password against the selected branch's and, on a match, records SibuPassword
 * and provenCode_ before ShowMeibo fills the grid and counts. A change of branch calls
 * dropListing, which ends that proof and empties the list. F3 (ExtractBranch) needs a proof for
 * the branch selected now. It spends the proof, runs exchange::ExtractBranch under a progress
 * window that can be stopped, and shows its message. On resize the grid and bottom row keep the
 * edge distances recorded when the screen was shown.
 */
#include "kaiin_nukidasi_frm.h"

#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/branch_meibo.h"
#include "exchange/rules/meibo_sort.h"
#include "shared/db/workfolder.h"
#include "shared/settings.h"
#include "shared/text/number_text.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/progress_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace kr {

namespace {

// The last two columns are one unit wide, so sibu and kana ride along in each row without being
// seen.
const GridColumn kMeiboColumns[] = {
    {500, flexAlignLeftCenter, "ﾁｪｯｸ"},
    {1200, flexAlignLeftCenter, "管理番号"},
    {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名　　前"},
    {1000, flexAlignCenterCenter, "〒"},
    {4000, flexAlignLeftCenter, "事務所住所"},
    {1500, flexAlignLeftCenter, "Tel"},
    {1500, flexAlignLeftCenter, "Fax"},
    {1, flexAlignLeftCenter, "sibu"},
    {1, flexAlignLeftCenter, "kana"},
};

// The hourglass and the disabled 保存 button for the length of a run,
// restored however it ends.
class ExtractionBusy {
public:
    // Shows the hourglass and disables the button. The destructor restores only the cursor; the
    // button comes back only through enable().
    explicit ExtractionBusy(QPushButton *button) : button_(button)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        button_->setEnabled(false);
    }
    ~ExtractionBusy() { restoreCursor(); }
    void restoreCursor()
    {
        // cursor_ makes a second restore do nothing, so the destructor after an explicit
        // restoreCursor does not pop another override cursor.
        if (cursor_) {
            QApplication::restoreOverrideCursor();
            cursor_ = false;
        }
    }
    void enable() { button_->setEnabled(true); }

private:
    QPushButton *button_;
    bool cursor_ = true;
};

void GreyCount(QLabel *l)
{
    // Without auto-fill the label would not paint its Window colour, and the grey would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(224, 224, 224));
    l->setPalette(p);
}

} // namespace

KaiinNukidasi_frm::KaiinNukidasi_frm()
{
    setObjectName(QStringLiteral("KaiinNukidasi_frm"));
    // The design size given to setDesign; every rectangle below is in the same units.
    constexpr int W = 9855, H = 9030;

    Title = addLabel(QStringLiteral("会員抜き出し"), {2730, 300, 3700, 480},
                     {.points = 15.75, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);
    iCaption.set(7, addLabel(QStringLiteral("支部"), {2670, 855, 1200, 300}, {.caption = true}));
    cbox.set(0, addComboBox({4020, 840, 2430, 360}, 0));
    chkKaihi = addCheckBox(QStringLiteral("会費"), {7170, 405, 850, 300});
    chkKaihiAzukari = addCheckBox(QStringLiteral("会費預かり金"), {8070, 390, 1700, 300});
    chkRenmei = addCheckBox(QStringLiteral("連盟"), {7155, 705, 850, 300});
    chkRenmeiAzukari = addCheckBox(QStringLiteral("連盟預かり金"), {8070, 705, 1700, 300});

    // One count on the row at 1365: caption, grey right-aligned value, then 人. The value label
    // reaches the member through the reference.
    const auto count = [this](const QString &caption, int left, QLabel *&value, int valueLeft, int unitLeft) {
        addLabel(caption, {left, 1365, 1200, 300});
        value = addLabel(QString(), {valueLeft, 1365, 900, 300}, {.align = Qt::AlignRight | Qt::AlignVCenter});
        GreyCount(value);
        addLabel(QStringLiteral("人"), {unitLeft, 1365, 300, 300});
    };
    count(QStringLiteral("現会員"), 435, sNinSuu, 1665, 2580);
    count(QStringLiteral("廃業会員"), 2910, sHaigyou, 4140, 5055);
    count(QStringLiteral("削除会員"), 5415, sDel, 6645, 7560);
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {8190, 1395, 1400, 400}));

    ListMeibo = addGrid({255, 1860, 9375, 6315});
    ListMeibo->setFixedCols(0);
    message = addLabel(QString(), {195, 8400, 3400, 300});
    const QStringList commands = {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)"), QStringLiteral("Excel(F2)"),
                                  QStringLiteral("保存(F3)")};
    const int lefts[] = {3780, 5205, 6615, 8040};
    for (int i = 0; i < 4; ++i)
        Command.set(i, addButton(commands[i], {lefts[i], 8355, 1400, 450}));
    setDesign(QStringLiteral("抜き出し"), W, H);

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { ExportMeibo(); }},
        {3, Qt::Key_F3, [this] { ExtractBranch(); }},
        {10, Qt::Key_F10, [this] { Action(); }},
    });
    // The three counts are tied to F10 and its button; dropListing empties them through
    // EmptyListingLabels.
    ui::DeclareListingLabels({{sNinSuu, sHaigyou, sDel}, {Qt::Key_F10}, {Command(10)}});
    // Another branch, chosen by mouse or keys, needs its own password, and
    // nothing listed of the one before stays under it.
    connectCommand(cbox(0), &QComboBox::currentIndexChanged, [this] { dropListing(); });
    connectCommand(ListMeibo, &FlexGrid::clicked, [this] { gridClicked(); });
    SetMeiboGridHead();
}

void KaiinNukidasi_frm::init()
{
    setKeyPreview(true);
    // The leading blank entry has item data 0, which every method here reads as no branch chosen.
    FillCodeCombo(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    StampDate = QDate::currentDate();
    ClearScreen();
}

void KaiinNukidasi_frm::FillCodeCombo(const QString &sql, QComboBox *box)
{
    FillComboWithBlank(sql, box);
}

void KaiinNukidasi_frm::endProof()
{
    // Both go together: ExtractBranch checks the password and the code.
    SibuPassword.clear();
    provenCode_ = 0;
}

void KaiinNukidasi_frm::dropListing()
{
    endProof();
    // Only the heading row is left, and the headings are written again after the cut.
    ListMeibo->setRows(1);
    SetMeiboGridHead();
    ui::EmptyListingLabels(this);
}

void KaiinNukidasi_frm::SetMeiboGridHead()
{
    SetGridColumns(*ListMeibo, kMeiboColumns);
    // The two key columns stay 1 twip wide whatever the screen scale.
    ListMeibo->setColWidth(8, 1);
    ListMeibo->setColWidth(9, 1);
}

void KaiinNukidasi_frm::ClearScreen()
{
    ClearForm(*this);
    dropListing();
    // A cleared screen extracts all four payment kinds until boxes are unticked.
    for (QCheckBox *b : {chkKaihi, chkKaihiAzukari, chkRenmei, chkRenmeiAzukari})
        b->setChecked(true);
    cbox(0)->setFocus();
}

void KaiinNukidasi_frm::Action()
{
    // The password of the branch selected now, never one read earlier.
    const int code = ComboItemData(cbox(0));
    QString password;
    // With the blank entry the password stays empty, so only an empty answer matches, and it lists
    // nothing.
    if (code != 0) {
        const exchange::BranchPassword pw = exchange::ReadBranchPassword(db(), code);
        // A Log that is not a number cannot be compared. Example: a Log of " 0012 " reads as "12",
        // so "12" matches and "0012" does not; a null Log reads as "0".
        if (pw.state == exchange::BranchPasswordState::NotANumber) {
            endProof();
            ui::MsgBox(QStringLiteral("支部のパスワードが正しく設定されていません。"));
            return;
        }
        password = pw.text;
    }
    // An earlier proof is gone before the question, so a wrong answer leaves no branch proven.
    endProof();
    // A branch's password is never empty, so an empty answer (nothing typed,
    // the close box) proves no branch; without a branch it only lists nothing.
    const QString answer = RequestPassword(QStringLiteral("パスワードを入れて下さい。"));
    // A wrong password closes the whole screen rather than asking again.
    if (answer != password) {
        close();
        return;
    }
    SibuPassword = password;
    provenCode_ = password.isEmpty() ? 0 : code;
    Command(10)->setFocus();
    ShowMeibo();
}

void KaiinNukidasi_frm::ShowMeibo()
{
    // The combo is read again, so the list is always of the branch selected now.
    const int code = ComboItemData(cbox(0));
    // Without a branch proven the list is empty, not the last branch's.
    ListMeibo->setRows(1);
    SetMeiboGridHead();
    if (code == 0 || SibuPassword.isEmpty())
        return;
    const exchange::BranchMeibo list = exchange::ReadBranchMeibo(db(), code);
    FillGridRows(*ListMeibo, list.rows);
    sNinSuu->setText(CountText(list.current));
    sHaigyou->setText(CountText(list.closed));
    sDel->setText(CountText(list.deleted));
}

void KaiinNukidasi_frm::gridClicked()
{
    // Only the heading row is there: nothing to sort.
    if (ListMeibo->rows() <= 1)
        return;
    // A heading click sorts the whole list by its column; a cell click the
    // rows selected, keyed by the current column.
    const bool heading = ListMeibo->mouseRow() == 0;
    const int col = heading ? ListMeibo->mouseCol() : ListMeibo->col();
    // Row and rowSel may come in either order, and the heading row is never sorted. Example: row
    // 7, rowSel 3 gives first 3, last 7.
    const int first = heading ? 1 : std::max(1, std::min(ListMeibo->row(), ListMeibo->rowSel()));
    const int last = heading ? ListMeibo->rows() - 1 : std::max(ListMeibo->row(), ListMeibo->rowSel());
    // A column MeiboSortColumn rejects, or a single row, leaves the grid as it is.
    if (exchange::MeiboSortColumn(col) < 0 || last <= first)
        return;
    // The rows from the first selected one to the end, written back in one go.
    QList<QStringList> rows;
    for (int r = first; r < ListMeibo->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ListMeibo->cols(); ++c)
            cells << ListMeibo->textMatrix(r, c);
        rows << cells;
    }
    // In the example, rows 3–7 are mid(0, 5); rows after last are written back unchanged.
    QList<QStringList> chosen = rows.mid(0, last - first + 1);
    exchange::SortMeiboRows(chosen, col);
    for (int i = 0; i < chosen.size(); ++i)
        rows[i] = chosen[i];
    ListMeibo->fillRows(first, rows);
}

void KaiinNukidasi_frm::ExportMeibo()
{
    ExportGridToExcel(QStringLiteral("支部データ抜き出し"), QString(), QString(), *ListMeibo);
}

void KaiinNukidasi_frm::ExtractBranch()
{
    const int code = ComboItemData(cbox(0));
    // A proof of another branch, or none, refuses the run before anything is touched.
    if (SibuPassword.isEmpty() || code == 0 || code != provenCode_) {
        ui::MsgBox(QStringLiteral("表示(F10)でパスワードを確認して下さい。"));
        return;
    }
    exchange::ExtractRequest req;
    // The current directory is the base under which the 送信 folder and the pair are made.
    req.workDir = QDir::currentPath();
    req.sibuCode = code;
    req.password = SibuPassword;
    req.stampDate = StampDate;
    req.kinds = {chkKaihi->isChecked(), chkKaihiAzukari->isChecked(), chkRenmei->isChecked(),
                 chkRenmeiAzukari->isChecked()};
    // busy outlives the block, so the progress window closes first, while the button is still
    // disabled.
    ExtractionBusy busy(Command(3));
    exchange::ExtractResult result;
    {
        // The proof is spent whatever the outcome.
        endProof();
        // Stopping is offered up to the commit: until then nothing is written.
        ui::ProgressWindow window(QStringLiteral("支部データ抜き出し"), ui::ProgressWindow::Cancel::Yes);
        window.setUnit(QStringLiteral("テーブル"));
        window.step(QStringLiteral("書き出し中"));
        exchange::ExtractHooks hooks;
        hooks.steps = window.stepProgress();
        hooks.committing = window.committing(QStringLiteral("保存中"));
        // While the block runs, the window's keepAlive is tied to db's statements.
        StatementTicks ticks(db(), [&window] { window.keepAlive(); });
        // DatabaseKey gives the key for the second connection the extraction opens on KR.MDB.
        result = exchange::ExtractBranch(db(), DatabaseKey(req.workDir), req, hooks);
    }
    // The hourglass goes before the message box, so the box is not shown under it.
    busy.restoreCursor();
    ui::MsgBox(result.message, ui::MsgButtons::Ok,
               result.ok || result.cancelled ? ui::MsgIcon::None : ui::MsgIcon::Exclamation);
    busy.enable();
}

// ---------------------------------------------------------------- size

QList<QWidget *> KaiinNukidasi_frm::bottomRow() const
{
    // These widgets keep their distance from the bottom edge when the screen is resized.
    return {Command(0), Command(1), Command(2), Command(3), message};
}

bool KaiinNukidasi_frm::event(QEvent *e)
{
    // The distances are recorded from the layout on show; resizeEvent reapplies them.
    edges_.recordOnShow(*e, *this, *ListMeibo, bottomRow());
    return Form::event(e);
}

void KaiinNukidasi_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    edges_.apply(*this, *ListMeibo, bottomRow());
}

} // namespace kr
