/*
 * Produces the two exports of the member output screen. MemberCsvOut reads the grid through
 * form.rows() and refuses an empty grid or a layout other than Member. It then builds the lines
 * with MemberCsvRows, refuses values the Shift-JIS file cannot hold, and writes 会員名簿.csv into the
 * Csv folder. MemberExcelOut only exports when the screen's last search, recorded in
 * SearchedMembers, still matches what TempJoken holds. It then fills TempKaiin and hands
 * WriteMemberWorkbook to SaveWorkbookForDesktop, which writes two sheets with libxlsxwriter.
 */
#include "member_exports.h"

#include "kaiinjoken_frm.h"
#include "members/output/queries/member_workbook.h"
#include "members/output/rules/member_csv.h"
#include "shared/ui/wait_cursor.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/csv.h"
#include "shared/ui/interaction.h"
#include "shared/ui/listing_progress.h"
#include "shared/lookups/members.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/excel_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>

#include <xlsxwriter.h>

namespace kr::output {

namespace {

// Shown when the grid holds the officer or committee list instead of the searched members.
const QString kExcelNeedsSearch =
    QStringLiteral("Excel保存は検索した会員の一覧で行ってください。役員・専門部会を外して表示(F10)して下さい。");

// The notice listing values the file cannot hold, a few of them by name.
QString unwritableNotice(const QList<CsvUnwritable> &found)
{
    QString text = QStringLiteral("Shift-JISで書けない文字があるため、保存しませんでした。");
    // At most ten values are named. For example, 14 found gives ten lines and then "ほか 4 件".
    const qsizetype shown = std::min<qsizetype>(found.size(), 10);
    for (qsizetype i = 0; i < shown; ++i)
        text += QStringLiteral("\n会員番号 ") + found[i].kaiinNo + QStringLiteral(" ") + found[i].field
                + QStringLiteral(" : ") + found[i].characters;
    if (found.size() > shown)
        text += QStringLiteral("\nほか ") + QString::number(found.size() - shown) + QStringLiteral(" 件");
    return text;
}

} // namespace

// The checks run from the cheapest to the costliest: rows, layout, folder, then building the
// lines. Each refusal shows one notice and writes nothing.
void MemberCsvOut(KaiinJoken_frm &form)
{
    const LayoutRows rows = form.rows();
    if (rows.count() == 0) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("CSV保存"), form.SearchStopped));
        return;
    }
    // The other layouts hold other data at the positions the file reads.
    if (!rows.is(Layout::Member)) {
        AlertBox(QStringLiteral("CSV保存は会員の一覧で行ってください。"));
        return;
    }
    // The folder is resolved against the current working directory and is never created here.
    const QDir folder(QDir::current().filePath(QStringLiteral("Csv")));
    if (!folder.exists()) {
        AlertBox(QStringLiteral("Csvフォルダがありません。"));
        return;
    }
    QList<QStringList> lines;
    {
        // The block limits the WaitCursor to building the lines, so it has ended before any notice
        // below appears.
        WaitCursor wait;
        // The kana of each member is looked up by member number. AllAdd, as ticked on the screen,
        // is passed along unchanged.
        lines = MemberCsvRows(rows, form.AllAdd->isChecked(), [](const QString &no) { return GetKaiinKana(no); });
    }
    // Every line is checked before the file is opened, so a value that cannot be written never
    // leaves a partial file.
    const QList<CsvUnwritable> unwritable = UnwritableFields(lines);
    if (!unwritable.isEmpty()) {
        AlertBox(unwritableNotice(unwritable));
        return;
    }
    // An empty string from WriteCp932File means the file was written; any other text is the
    // failure and is shown.
    const QString error = WriteCp932File(folder.filePath(QStringLiteral("会員名簿.csv")), CsvText(lines));
    if (!error.isEmpty()) {
        AlertBox(QStringLiteral("会員名簿.csvを保存できませんでした。\n") + error);
        return;
    }
    AlertBox(QStringLiteral("保存しました。"));
}

namespace {

// A1 of both sheets: 2007年1月5日現在.
QString asOfText(const QDate &d)
{
    // Parts are not zero-padded, so 5 January 2007 gives "2007年1月5日現在".
    return QStringLiteral("%1年%2月%3日現在").arg(d.year()).arg(d.month()).arg(d.day());
}

// Row 0 holds the as-of date in A1 and the 14-point title in D1, row 1 holds the headings, and
// data starts at row 2. Returns false only when the sheet cannot be added.
bool writeSheet(lxw_workbook *wb, Database &db, int sheet, const QDate &today)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    if (!ws)
        return false;
    lxw_format *big = workbook_add_format(wb);
    format_set_font_size(big, 14);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy/mm/dd");
    // libxlsxwriter takes UTF-8 char pointers; each temporary QByteArray lives until the end of
    // the call it is passed to.
    auto utf8 = [](const QString &s) { return s.toUtf8(); };

    worksheet_write_string(ws, 0, 0, utf8(asOfText(today)).constData(), nullptr);
    worksheet_write_string(ws, 0, 3, "会員情報", big);
    const QList<SheetColumn> cols = WorkbookColumns(sheet);
    for (int c = 0; c < cols.size(); ++c)
        worksheet_write_string(ws, 1, lxw_col_t(c), cols[c].heading, nullptr);
    const QList<QList<Value>> rows = WorkbookRows(db, sheet);
    for (int r = 0; r < rows.size(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 2);
        for (int c = 0; c < cols.size(); ++c) {
            const Value &v = rows[r][c];
            // Null or empty values leave the cell blank instead of writing 0 or "".
            if (v.isNull() || v.isEmpty())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            if (cols[c].kind == CellKind::Date) {
                const QDate d = v.toDate();
                // Dates are written as real spreadsheet dates at midnight and shown through the
                // yyyy/mm/dd format.
                lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, row, col, &dt, date);
            } else if (cols[c].kind == CellKind::Number) {
                worksheet_write_number(ws, row, col, double(v.toInt64()), nullptr);
            } else {
                const QString text = NullToStr(v);
                if (!text.isEmpty())
                    worksheet_write_string(ws, row, col, utf8(text).constData(), nullptr);
            }
        }
    }
    return true;
}

} // namespace

// The && stops after a failed first sheet, but workbook_close still runs so the file is finished.
// A close error is reported ahead of a sheet failure.
QString WriteMemberWorkbook(Database &db, const QString &path, const QDate &today)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return QStringLiteral("ファイルを作れませんでした。");
    const bool ok = writeSheet(wb, db, 1, today) && writeSheet(wb, db, 2, today);
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR)
        return QString::fromUtf8(lxw_strerror(closed));
    return ok ? QString() : QStringLiteral("ファイルを作れませんでした。");
}

void MemberExcelOut(KaiinJoken_frm &form)
{
    // Only what this screen's own search left in TempJoken is exported:
    // other screens refill the table with people who are not members.
    if (form.SearchStopped) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("Excel保存"), true));
        return;
    }
    // The workbook holds the members of the search, never the officers or a
    // committee listed instead: it follows the list shown, as CSV保存 does.
    if (form.rows().is(Layout::Officer) || form.rows().is(Layout::Committee)) {
        AlertBox(kExcelNeedsSearch);
        return;
    }
    if (!form.SearchedMembers) {
        AlertBox(QStringLiteral("表示(F10)で会員を検索してから、Excel保存を行ってください。"));
        return;
    }
    // QList equality compares element by element in order. Any change in the member numbers of
    // TempJoken since this screen's search refuses the export.
    if (SelectedMemberNumbers(*Db) != *form.SearchedMembers) {
        AlertBox(QStringLiteral("検索結果が他の画面で書き換えられました。表示(F10)で検索し直してください。"));
        return;
    }
    WaitCursor wait;
    // A count of zero from FillTempKaiin means the search left nobody to write.
    if (FillTempKaiin(*Db) == 0) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("Excel保存"), false));
        return;
    }
    // Kept in the Excel folder like every other workbook of the program: the
    // spreadsheet program opens it there, and the office finds it again.
    SaveWorkbookForDesktop(QStringLiteral("会員情報"), [](const QString &path) {
        // The message window is shown only while the file is written and is hidden before the
        // error text is returned.
        ShowMessageWindow(QStringLiteral("エクセルファイルを作成しています。"));
        const QString error = WriteMemberWorkbook(*Db, path, QDate::currentDate());
        HideMessageWindow();
        return error;
    });
}

} // namespace kr::output
