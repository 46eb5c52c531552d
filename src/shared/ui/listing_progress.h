#pragma once
// A listing that may read the whole association: the search behind a
// screen's 表示 that fills a grid. Long, it shows the progress window (after
// about half a second, as all long work does) with the screen's caption, in
// three steps: the search (every window kept painted while its statements
// run), the rows made into the grid's texts and the rows put into the grid,
// each counted off. キャンセル is offered throughout: a listing writes
// nothing, so it can stop anywhere, in the middle of a statement too, and the
// grid is left as it was before the rows went in.
//
// What the screen shows of its last listing beside the grid (totals, counts,
// status) is emptied the moment the new one starts, before the search: the
// old figures never stand beside the new headings while it runs.
//
//   QList<QStringList> texts;
//   if (!ui::RunListing(db(), windowTitle(), [&] { sNinsuu->clear(); sGokei->clear(); },
//                       [&](ui::ListingProgress &listing) {
//           const auto rows = ListSomething(db(), filter);   // 検索しています
//           for (size_t i = 0; i < rows.size(); ++i) {
//               listing.making(i, rows.size());             // 一覧を作っています n / m 件
//               texts << ...;
//           }
//           FillGridRows(*List, texts, listing.filling());   // 一覧に表示しています n / m 件
//       })) {
//       message->setText(ui::ListingStoppedText());
//       return;
//   }

#include "progress_window.h"

#include "shared/db/progress.h"

#include <functional>

namespace kr::ui {

class ListingProgress {
public:
    ListingProgress(Database &db, const QString &title);
    ListingProgress(const ListingProgress &) = delete;
    ListingProgress &operator=(const ListingProgress &) = delete;

    // The rows read are being made into texts: done of total. Throws
    // WorkCancelled once キャンセル was pressed.
    void making(qint64 done, qint64 total);
    // The progress of the rows going into the grid (FillGridRows).
    Progress filling();

private:
    ProgressWindow window_;
    StatementTicks ticks_;
};

// Empties what the screen shows of its last listing (emptyTotals), then runs
// the listing under its progress window; false when キャンセル stopped it:
// whatever it gathered is of no use, and the caller shows that it stopped
// (ListingStoppedText).
bool RunListing(Database &db, const QString &title, const std::function<void()> &emptyTotals,
                const std::function<void(ListingProgress &)> &work);

// For tests: called with the title each time a listing starts, once the
// screen's totals are emptied and before the search; none by default.
void WatchListingStarts(std::function<void(const QString &title)> watch);

// What a screen says in its status line after a stopped listing.
QString ListingStoppedText();

// What an action on a listing's rows (印刷, Excel保存...) says when there are
// none: after a stopped listing, that it stopped and is to be shown again;
// else that the list holds no rows.
QString NoRowsNotice(const QString &action, bool stopped);

} // namespace kr::ui
