/*
 * Runs a screen's listing under a progress window that can be cancelled. RunListing empties the
 * old totals, tells any test watch, then hands a ListingProgress to the work. A WorkCancelled
 * thrown by the work, or by making, ends the run with false; other exceptions pass through.
 */
#include "listing_progress.h"

namespace kr::ui {

ListingProgress::ListingProgress(Database &db, const QString &title)
    // A screen's caption stands apart from the window's icon by a blank of its own.
    : window_(title.trimmed(), ProgressWindow::Cancel::Yes),
      ticks_(db, [this] { window_.keepAlive(); }, [this] { return window_.cancelRequested(); })
{
    window_.setUnit(QStringLiteral("件"));
    window_.step(QStringLiteral("検索しています･････"));
}

void ListingProgress::making(qint64 done, qint64 total)
{
    if (!window_.report(QStringLiteral("一覧を作っています･････"), done, total))
        throw WorkCancelled();
}

Progress ListingProgress::filling()
{
    // The returned Progress holds this, so it may be called only while this ListingProgress lives.
    return [this](qint64 done, qint64 total) { return window_.report(QStringLiteral("一覧に表示しています･････"), done, total); };
}

namespace {
std::function<void(const QString &)> &listingStartWatch()
{
    static std::function<void(const QString &)> watch;
    return watch;
}
} // namespace

void WatchListingStarts(std::function<void(const QString &title)> watch)
{
    listingStartWatch() = std::move(watch);
}

bool RunListing(Database &db, const QString &title, const std::function<void()> &emptyTotals,
                const std::function<void(ListingProgress &)> &work)
{
    if (emptyTotals)
        emptyTotals();
    if (const auto &watch = listingStartWatch())
        watch(title);
    try {
        // Made inside the try, so the progress object is destroyed before either result is
        // returned.
        ListingProgress listing(db, title);
        work(listing);
    } catch (const WorkCancelled &) {
        return false;
    }
    return true;
}

QString ListingStoppedText()
{
    return QStringLiteral("検索を中止しました。");
}

QString NoRowsNotice(const QString &action, bool stopped)
{
    if (stopped)
        return QStringLiteral("検索を中止したため、%1する一覧がありません。表示し直して下さい。").arg(action);
    return QStringLiteral("%1する行がありません。").arg(action);
}

} // namespace kr::ui
