#include "member_exports.h"

#include "kaiinjoken_frm.h"
#include "members/output/rules/member_csv.h"
#include "shared/lookups/members.h"
#include "shared/ui/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QSaveFile>

namespace kr::output {

namespace {

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The notice listing values the file cannot hold, a few of them by name.
QString unwritableNotice(const QList<CsvUnwritable> &found)
{
    QString text = QStringLiteral("Shift-JISで書けない文字があるため、保存しませんでした。");
    const qsizetype shown = std::min<qsizetype>(found.size(), 10);
    for (qsizetype i = 0; i < shown; ++i)
        text += QStringLiteral("\n会員番号 ") + found[i].kaiinNo + QStringLiteral(" ") + found[i].field
                + QStringLiteral(" : ") + found[i].characters;
    if (found.size() > shown)
        text += QStringLiteral("\nほか ") + QString::number(found.size() - shown) + QStringLiteral(" 件");
    return text;
}

} // namespace

void MemberCsvOut(KaiinJoken_frm &form)
{
    const LayoutRows rows = form.rows();
    if (rows.count() == 0)
        return;
    // The other layouts hold other data at the positions the file reads.
    if (!rows.is(Layout::Member)) {
        AlertBox(QStringLiteral("CSV保存は会員の一覧で行ってください。"));
        return;
    }
    const QDir folder(QDir::current().filePath(QStringLiteral("Csv")));
    if (!folder.exists()) {
        AlertBox(QStringLiteral("Csvフォルダがありません。"));
        return;
    }
    QList<QStringList> lines;
    {
        WaitCursor wait;
        lines = MemberCsvRows(rows, form.AllAdd->isChecked(), [](const QString &no) { return GetKaiinKana(no); });
    }
    const QList<CsvUnwritable> unwritable = UnwritableFields(lines);
    if (!unwritable.isEmpty()) {
        AlertBox(unwritableNotice(unwritable));
        return;
    }
    // Written beside the old file and renamed over it: a failure leaves the
    // previous file whole.
    QSaveFile file(folder.filePath(QStringLiteral("会員名簿.csv")));
    const QByteArray bytes = CsvBytes(lines);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        AlertBox(QStringLiteral("会員名簿.csvを保存できませんでした。\n") + file.errorString());
        return;
    }
    AlertBox(QStringLiteral("保存しました。"));
}

void MemberExcelOut(KaiinJoken_frm &)
{
    AlertBox(QStringLiteral("Excel保存は、まだ使えません。"));
}

} // namespace kr::output
