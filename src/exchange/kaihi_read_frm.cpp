#include "kaihi_read_frm.h"

#include "dues/payments/rules/payment_rules.h"
#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "exchange/rules/lzh_archive.h"
#include "shared/db/workfolder.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/file_dialog.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/progress_window.h"
#include "shared/ui/wait_cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QPushButton>
#include <QResizeEvent>

#include <optional>

namespace kr {

namespace {

const GridColumn kColumns[] = {
    {900, flexAlignCenterCenter, "ﾁｪｯｸ"},
    {1500, flexAlignCenterCenter, "年月"},
    {1200, flexAlignCenterCenter, "入金日"},
    {1, flexAlignLeftCenter, "支部名"},
    {1200, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名　前"},
    {1500, flexAlignRightCenter, "入金額"},
    {1, flexAlignLeftCenter, "Sibu"},
    {1, flexAlignLeftCenter, "Code"},
};

// The hourglass and the disabled 更新 button for the length of a run.
class ImportBusy {
public:
    explicit ImportBusy(QPushButton *button) : button_(button)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        button_->setEnabled(false);
    }
    ~ImportBusy()
    {
        restoreCursor();
        button_->setEnabled(true);
    }
    void restoreCursor()
    {
        if (cursor_) {
            QApplication::restoreOverrideCursor();
            cursor_ = false;
        }
    }

private:
    QPushButton *button_;
    bool cursor_ = true;
};

} // namespace

KaihiRead_frm::KaihiRead_frm()
{
    setObjectName(QStringLiteral("KaihiRead_frm"));
    constexpr int W = 9000, H = 8400;
    Title = addLabel(QStringLiteral("会費データ読込"), {2700, 240, 3600, 480},
                     {.points = 15.75, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);
    iCaption = addLabel(QStringLiteral("支部"), {360, 915, 900, 300}, {.caption = true});
    cbox.set(0, addComboBox({1320, 885, 2430, 360}, 0));
    optKaitou = addCheckBox(QStringLiteral("解凍済ファイル読込"), {4020, 915, 2300, 300}, 1);
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {7320, 840, 1400, 450}));

    List = addGrid({240, 1440, 8520, 5640});
    List->setFixedCols(0);
    Label1 = addLabel(QStringLiteral("件数"), {3600, 7170, 600, 300});
    sNinsuu = addLabel(QString(), {4200, 7170, 1000, 300}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    Label3 = addLabel(QStringLiteral("合計金額"), {5400, 7170, 1000, 300});
    sGokei = addLabel(QString(), {6480, 7170, 1800, 300}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    message = addLabel(QString(), {240, 7170, 3300, 300});
    const QStringList commands = {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)"), QStringLiteral("Excel(F2)"),
                                  QStringLiteral("更新(F3)")};
    const int lefts[] = {2640, 4140, 5640, 7140};
    for (int i = 0; i < 4; ++i)
        Command.set(i, addButton(commands[i], {lefts[i], 7680, 1400, 450}));
    setDesign(QStringLiteral("読込"), W, H);

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { ExportList(); }},
        {3, Qt::Key_F3, [this] { ImportDues(); }},
        {10, Qt::Key_F10, [this] { Action(); }},
    });
    // The import's progress and end are said in the status line too.
    ui::DeclareListingLabels({{sNinsuu, sGokei, message}, {Qt::Key_F10}, {Command(10)}});
    ui::DeclareListingLabels({{message}, {Qt::Key_F3}, {Command(3)}});
    // Another branch, or the other kind of file, needs its own password and
    // its own preview: nothing of the one shown stays under it.
    connectCommand(cbox(0), &QComboBox::currentIndexChanged, [this] { dropPreview(); });
    connectCommand(optKaitou, &QCheckBox::toggled, [this] { dropPreview(); });
    SetGridHeader();
}

void KaihiRead_frm::init()
{
    setKeyPreview(true);
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    StampDate = QDate::currentDate();
    ClearScreen();
}

void KaihiRead_frm::endProof()
{
    SibuPassword.clear();
    provenCode_ = 0;
    provenPath_.clear();
}

void KaihiRead_frm::dropPreview()
{
    endProof();
    DuesFilePath.clear();
    List->setRows(1);
    SetGridHeader();
    ui::EmptyListingLabels(this);
}

void KaihiRead_frm::SetGridHeader()
{
    SetGridColumns(*List, kColumns);
    for (int c : {3, 7, 8})
        List->setColWidth(c, 1);
}

void KaihiRead_frm::ClearScreen()
{
    ClearForm(*this);
    dropPreview();
    cbox(0)->setCurrentIndex(-1);
    optKaitou->setChecked(false);
    cbox(0)->setFocus();
}

void KaihiRead_frm::Action()
{
    // Without a branch nothing is chosen, unpacked or read.
    const int code = ComboItemData(cbox(0));
    if (code == 0) {
        ui::MsgBox(QStringLiteral("支部を選んで下さい。"));
        cbox(0)->setFocus();
        return;
    }
    // The password of the branch selected now, never one read earlier.
    const exchange::BranchPassword pw = exchange::ReadBranchPassword(db(), code);
    const struct {
        QString password;
        int code;
        QString path;
    } listed{SibuPassword, provenCode_, provenPath_};
    endProof();
    if (pw.state == exchange::BranchPasswordState::NotANumber) {
        ui::MsgBox(QStringLiteral("支部のパスワードが正しく設定されていません。"));
        return;
    }
    if (pw.state != exchange::BranchPasswordState::Ok) {
        // Removed on another workstation since the list was filled.
        ui::MsgBox(QStringLiteral("選んだ支部は登録されていません。"));
        return;
    }
    const QString answer = RequestPassword(QStringLiteral("パスワードを入れて下さい。"));
    // Nothing typed, or the dialog closed: the office went back on its own.
    if (answer.isEmpty())
        return;
    if (answer != pw.text) {
        ui::MsgBox(QStringLiteral("パスワードが異なります。"));
        return;
    }
    const bool archive = !optKaitou->isChecked();
    const QString chosen = ChooseDuesFile(archive);
    if (chosen.isEmpty()) {
        DuesFilePath.clear();
        ui::MsgBox(QStringLiteral("中止？？"));
        return;
    }
    // The chosen path is used as it is.
    const QString listedPath = DuesFilePath;
    if (!archive)
        DuesFilePath = chosen;
    const Preview preview = ShowDuesFile(code, pw.text, archive ? chosen : QString());
    if (preview == Preview::Shown) {
        SibuPassword = pw.text;
        provenCode_ = code;
        provenPath_ = DuesFilePath;
        return;
    }
    if (preview == Preview::Stopped)
        return;
    // A file refused (another branch's password, no dues file) leaves the
    // preview listed before it, and 更新 takes that one still.
    DuesFilePath = listedPath;
    SibuPassword = listed.password;
    provenCode_ = listed.code;
    provenPath_ = listed.path;
}

QString KaihiRead_frm::ChooseDuesFile(bool archive)
{
    const QString kept = QDir::currentPath();
    ui::FileDialog dialog(this, QStringLiteral("ファイルを開く"), exchange::ReceiveFolder(kept),
                          archive ? QStringLiteral("会費ファイル (*.lzh);;すべてのファイル (*)")
                                  : QStringLiteral("会費ファイル (*.mdb);;すべてのファイル (*)"));
    dialog.setDefaultSuffix(archive ? QStringLiteral("lzh") : QStringLiteral("mdb"));
    ui::ExecModal(dialog);
    QDir::setCurrent(kept);
    const QString chosen = dialog.result() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                               ? dialog.selectedFiles().first()
                               : QString();
    return chosen.trimmed().isEmpty() ? QString() : chosen;
}

KaihiRead_frm::Preview KaihiRead_frm::ShowDuesFile(int code, const QString &password, const QString &archive)
{
    // Each 表示 replaces the list, once its file is read.
    // Seconds for a large branch, unpacking and reading: the window tells
    // the bytes unpacked and the rows read, and lets the screen repaint
    // where the file dialog was. An archive is unpacked beside its place in
    // 受信 and takes its name there only once read as the branch's dues
    // file: キャンセル, a failure or a file that is none leave 受信 as it was.
    std::optional<exchange::UnpackedDuesFile> unpacked;
    exchange::DuesPreview p;
    QString failure;
    bool stopped = false;
    {
        WaitCursor busy;
        ui::ProgressWindow window(QStringLiteral("会費データ読込"), ui::ProgressWindow::Cancel::Yes);
        try {
            if (!archive.isEmpty()) {
                window.setUnit(QStringLiteral("MB"), 1 << 20);
                window.step(QStringLiteral("会費ファイルを解凍しています･････"));
                unpacked.emplace(archive, exchange::ReceiveFolder(QDir::currentPath()), window.progress());
                DuesFilePath = unpacked->target();
            }
            window.setUnit(QStringLiteral("行"));
            window.step(QStringLiteral("会費ファイルを読んでいます･････"));
            StatementTicks ticks(db(), [&window] { window.keepAlive(); });
            // An unpacked file is read where it lies, and told as the archive
            // the office chose and the member in it, never by its work name.
            p = exchange::PreviewDuesFile(db(), unpacked ? unpacked->path() : DuesFilePath, password, code,
                                          unpacked ? archive : DuesFilePath, window.progress(),
                                          unpacked ? unpacked->memberName() : QString());
            if (p.ok && unpacked)
                unpacked->place();
        } catch (const WorkCancelled &) {
            stopped = true;
        } catch (const lzh::LzhError &e) {
            failure = QStringLiteral("解凍に失敗しました。\n") + QDir::toNativeSeparators(archive) + QStringLiteral(": ") + e.text();
        }
    }
    // Not placed, the unpacked file goes before anything is said.
    unpacked.reset();
    if (stopped || !failure.isEmpty() || (!p.ok && !archive.isEmpty()))
        DuesFilePath.clear();
    if (stopped) {
        // Stopped part-way, as every listing: nothing listed.
        List->setRows(1);
        SetGridHeader();
        ShowTotals(0, 0);
        ui::MsgBox(QStringLiteral("表示を中止しました。受信フォルダーには何も書き込んでいません。"));
        return Preview::Stopped;
    }
    if (!failure.isEmpty() || !p.ok) {
        ui::MsgBox(failure.isEmpty() ? p.message : failure, ui::MsgButtons::Ok, ui::MsgIcon::Exclamation);
        return Preview::Refused;
    }
    QList<QStringList> rows;
    for (const exchange::DuesListing &l : p.listings) {
        for (const exchange::DuesFileEntry &e : l.rows) {
            QString ym = dues::YearMonthOfNenGetu(int32_t(e.nenGetu));
            if (ym.isEmpty())
                ym = QString::number(e.nenGetu);
            rows << QStringList{exchange::DuesRowMark(e.fate),
                                ym,
                                e.hizuke.isNull() ? QString() : e.hizuke.toString(),
                                e.sibuName,
                                QString::number(e.kaiinNo),
                                e.kaiinName,
                                PlainYen(e.gaku),
                                QString::number(e.sibuCode),
                                QString::number(e.code)};
        }
        rows << QStringList{QString(), l.totalLabel, QString(), QString(), QString(), QString(), PlainYen(l.total), QString(),
                            QString()};
    }
    List->setRows(1);
    SetGridHeader();
    FillGridRows(*List, rows);
    const exchange::DuesListing &dues = p.listings.first();
    ShowTotals(dues.count, dues.total.toInt64Rounded());
    return Preview::Shown;
}

void KaihiRead_frm::ShowTotals(int count, qint64 total)
{
    sNinsuu->setText(CountText(count));
    ui::ShowFigure(sGokei, CountText(total));   // whole, or said to be past the box
}

void KaihiRead_frm::ExportList()
{
    ExportGridToExcel(QStringLiteral("支部会費データ読み込み"), QString(), QString(), *List);
}

void KaihiRead_frm::ImportDues()
{
    const int code = ComboItemData(cbox(0));
    if (code == 0 || SibuPassword.isEmpty() || code != provenCode_ || DuesFilePath != provenPath_) {
        ui::MsgBox(QStringLiteral("表示(F10)で内容を確認して下さい。"));
        return;
    }
    exchange::DuesImportRequest req;
    req.workDir = QDir::currentPath();
    req.path = DuesFilePath;
    req.password = SibuPassword;
    req.sibuCode = code;
    req.stampDate = StampDate;
    req.at = QDateTime::currentDateTime();
    exchange::DuesImportHooks hooks;
    QElapsedTimer shown;
    shown.start();
    hooks.progress = [this, &shown](const QString &text) {
        // Headings always; row counts a few times a second.
        if (text.contains(QLatin1Char('/')) && shown.elapsed() < 100)
            return;
        shown.restart();
        message->setText(text);
        message->repaint();
    };
    exchange::DuesImportResult result;
    {
        ImportBusy busy(Command(3));
        {
            // Stopping is offered up to the commit: until then nothing is imported.
            ui::ProgressWindow window(QStringLiteral("会費データ読込"), ui::ProgressWindow::Cancel::Yes);
            window.step(QStringLiteral("バックアップ中"));
            hooks.steps = window.stepProgress();
            hooks.committing = window.committing(QStringLiteral("保存中"));
            StatementTicks ticks(db(), [&window] { window.keepAlive(); });
            result = exchange::ImportDues(db(), DatabaseKey(req.workDir), req, hooks);
        }
        busy.restoreCursor();
        if (!result.ok)
            message->setText(QString());
        ui::MsgBox(result.message, ui::MsgButtons::Ok,
                   result.ok || result.cancelled ? ui::MsgIcon::None : ui::MsgIcon::Exclamation);
    }
}

// ---------------------------------------------------------------- size

QList<QWidget *> KaihiRead_frm::bottomRow() const
{
    return {Command(0), Command(1), Command(2), Command(3), message, Label1, sNinsuu, Label3, sGokei};
}

bool KaihiRead_frm::event(QEvent *e)
{
    edges_.recordOnShow(*e, *this, *List, bottomRow());
    return Form::event(e);
}

void KaihiRead_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    edges_.apply(*this, *List, bottomRow());
}

} // namespace kr
