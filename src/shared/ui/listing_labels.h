#pragma once
// What a screen shows of its listing outside the grid: the totals and counts
// beside it, the caption of what is listed, the status line ("検索終了",
// "データ取り込み終了"). A screen declares them once with what starts the
// listing (its key, or its button where no key does); they belong to the
// listing its grid shows. The form runs every command of a key or a button
// inside a ListingCommand: the labels of the listings it starts are emptied
// as it begins, so that no old figure stands beside rows being replaced, and
// shown again as they were when it ends having started none (a refusal, a
// question before the listing cancelled): a refused listing leaves them, its
// rows and its boxes as they were, and says why in a notice. A listing that
// starts fills every one of them when it ends (a count or a sum of nothing
// shows blank); one stopped part-way says so in its status line. A legend
// (what the codes of the rows mean) is no figure: it is not emptied. The walk
// over every screen finds them by this declaration.
//
// A label derived from boxes (the weekday beside a date) is declared with
// them instead: it follows every change of its boxes, and is blank while they
// hold nothing it can be derived from or something the screen refuses.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace kr {
class FlexGrid;
}

namespace kr::ui {

struct ListingLabels {
    QList<QLabel *> labels;
    // The keys (Qt::Key_F10...) and the buttons that start the listing.
    QList<int> keys{};
    QList<QAbstractButton *> buttons{};
    // What a label shows that is no figure of the listing (the legend of the
    // codes its rows hold): it stands while a command runs, a question before
    // the listing open included, until the command puts another text there.
    QStringList legends{};
};

// The labels are those of the window holding them; a window may declare
// several listings.
void DeclareListingLabels(ListingLabels listing);
QList<ListingLabels> DeclaredListings(const QWidget *window);
// Empties every declared listing label of the window (a cleared screen).
void EmptyListingLabels(const QWidget *window);

// A command of a key or a button, from its start to its end, for the labels
// of the listings it starts. Made before the command runs, it keeps what
// they show and empties them; gone when the command ends, it shows again what
// they showed unless the command started its listing. A listing has started
// once the command changed a row or a text of the window's grids (the labels
// then go with those rows, stopped part-way too), or, with the
// grids as they were, once it ended normally with a text in one of the
// labels. So a command that left by a refusal or an error, or put nothing in
// them, before any grid changed, leaves the screen as it was; one that left
// by an error after a grid changed leaves them empty (a legend shown again):
// no "検索中" stays after a listing that failed.
class ListingCommand {
public:
    ListingCommand(const QWidget *window, int key, const QObject *button);
    ~ListingCommand();
    ListingCommand(const ListingCommand &) = delete;
    ListingCommand &operator=(const ListingCommand &) = delete;

private:
    struct Shown {
        QPointer<QLabel> label;
        QString text;
        bool legend = false;   // a legend, left standing
    };
    struct Grid {
        QPointer<const FlexGrid> grid;
        quint64 changes = 0;
    };
    QList<QList<Shown>> started_;   // per listing started, its labels
    QList<Grid> grids_;
    int uncaught_ = 0;              // exceptions under way when it began
    void emptyFailedListings() const;
};

// A label shown from boxes: text() is shown after every change of any of them.
void DeriveLabel(QLabel *label, QList<QLineEdit *> boxes, std::function<QString()> text);
struct DerivedLabel {
    QLabel *label = nullptr;
    QList<QLineEdit *> boxes;
};
QList<DerivedLabel> DerivedLabels(const QWidget *window);

// A label shown from a lookup of what boxes hold (the member's name beside a
// member number, a minutes' title beside its code). The screen looks the
// value up where it always has (Enter, the lookup dialog, a save that reads
// the box) and shows the result with ShowLookedUp. The label is blank as soon
// as its boxes no longer hold what was looked up (typed over, emptied) and
// whenever a refusal names one of them and leaves it as it is: it never
// names another value than the one beside it. A refusal that puts the listed
// value back shows again the name looked up for it. The walk over every screen finds
// these labels by the declaration and looks them up with `lookupKey` in the
// first box.
struct LookedUpLabel {
    QLabel *label = nullptr;
    QList<QLineEdit *> boxes;
    int lookupKey = 0;
};
void DeclareLookedUpLabel(QLabel *label, QList<QLineEdit *> boxes, int lookupKey = Qt::Key_Return);
// Shows what was looked up for what the declared label's boxes hold now.
void ShowLookedUp(QLabel *label, const QString &text);
QList<LookedUpLabel> LookedUpLabels(const QWidget *window);
// Whether the label shows what was looked up for what its boxes hold now.
bool ShowsLookedUp(const QLabel *label);
// Blanks the looked-up labels of the box: a refusal names it. Run by the
// handler of every refusal that leaves the box as it was.
void BlankLabelsLookedUpFrom(const QWidget *box);
// Shows again beside the box what was looked up for what its boxes hold now
// (a value a refusal put back, ShowListedValue); blank where nothing was.
void ShowLookedUpAgain(const QWidget *box);

} // namespace kr::ui
