#include "listing_labels.h"

#include "flexgrid.h"

#include "shared/dates/dates.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace kr::ui {

namespace {

// Kept as a child of the first label, so that it goes with the window.
class ListingTag : public QObject {
public:
    ListingTag(QObject *parent, ListingLabels listing) : QObject(parent), listing_(std::move(listing)) {}
    const ListingLabels &listing() const { return listing_; }

private:
    ListingLabels listing_;
};

class DerivedTag : public QObject {
public:
    DerivedTag(QLabel *label, QList<QLineEdit *> boxes) : QObject(label), label_(label), boxes_(std::move(boxes)) {}
    DerivedLabel derived() const { return {label_, boxes_}; }

private:
    QLabel *label_;
    QList<QLineEdit *> boxes_;
};

class LookedUpTag : public QObject {
public:
    LookedUpTag(LookedUpLabel looked) : QObject(looked.label), looked_(std::move(looked))
    {
        setObjectName(QStringLiteral("kr_looked_up"));
    }
    const LookedUpLabel &looked() const { return looked_; }
    bool showsLookedUp() const { return lookedUpFor_ && *lookedUpFor_ == texts(); }
    void shown()
    {
        lookedUpFor_ = texts();
        // Few values are looked up on one screen; kept so that one put back
        // shows its name again.
        if (seen_.size() > 256)
            seen_.clear();
        seen_.insert(key(*lookedUpFor_), looked_.label->text());
    }
    // What was looked up for what the boxes hold now, shown again; blank
    // when nothing was.
    void showAgain()
    {
        const QStringList now = texts();
        const auto it = seen_.constFind(key(now));
        if (it == seen_.cend()) {
            blank();
            return;
        }
        looked_.label->setText(*it);
        lookedUpFor_ = now;
    }
    // Blank unless the boxes still hold what the label was looked up for.
    void follow()
    {
        if (lookedUpFor_ && *lookedUpFor_ == texts())
            return;
        blank();
    }
    void blank()
    {
        lookedUpFor_.reset();
        looked_.label->clear();
    }

private:
    static QString key(const QStringList &texts) { return texts.join(QChar(0x1f)); }
    QStringList texts() const
    {
        QStringList t;
        for (const QLineEdit *box : looked_.boxes)
            t << box->text();
        return t;
    }

    LookedUpLabel looked_;
    std::optional<QStringList> lookedUpFor_;
    QHash<QString, QString> seen_;   // the label's text per the boxes' texts looked up
};

LookedUpTag *lookedUpTagOf(const QLabel *label)
{
    return label ? label->findChild<LookedUpTag *>(QStringLiteral("kr_looked_up"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

template <class Tag>
QList<const Tag *> tagsOf(const QWidget *window)
{
    QList<const Tag *> tags;
    if (!window)
        return tags;
    for (const QObject *o : window->findChildren<QObject *>()) {
        if (const auto *tag = dynamic_cast<const Tag *>(o))
            tags << tag;
    }
    return tags;
}

// What the tags of one kind within the window declare, each as `of` gives it.
template <class Tag, class Of>
auto declaredWithin(const QWidget *window, Of of)
{
    QList<std::decay_t<std::invoke_result_t<Of, const Tag &>>> declared;
    for (const Tag *tag : tagsOf<Tag>(window))
        declared << std::invoke(of, *tag);
    return declared;
}

void empty(const ListingLabels &listing)
{
    for (QLabel *l : listing.labels)
        l->clear();
}

} // namespace

void DeclareListingLabels(ListingLabels listing)
{
    Q_ASSERT(!listing.labels.isEmpty());
    QLabel *first = listing.labels.first();
    new ListingTag(first, std::move(listing));
}

QList<ListingLabels> DeclaredListings(const QWidget *window)
{
    return declaredWithin<ListingTag>(window, &ListingTag::listing);
}

void EmptyListingLabels(const QWidget *window)
{
    for (const ListingTag *tag : tagsOf<ListingTag>(window))
        empty(tag->listing());
}

ListingCommand::ListingCommand(const QWidget *window, int key, const QObject *button)
    : uncaught_(std::uncaught_exceptions())
{
    // Only a key or a button starts a listing: any other sender (a grid's
    // click, a box's change of text) is no reason to look.
    const auto *starter = qobject_cast<const QAbstractButton *>(button);
    if (!window || (key == 0 && !starter))
        return;
    for (const ListingTag *tag : tagsOf<ListingTag>(window)) {
        const ListingLabels &l = tag->listing();
        const bool starts = (key != 0 && l.keys.contains(key)) || (starter && l.buttons.contains(starter));
        if (!starts)
            continue;
        QList<Shown> shown;
        for (QLabel *label : l.labels)
            shown.append({label, label->text(), l.legends.contains(label->text())});
        started_.append(shown);
        for (const Shown &label : shown) {
            if (!label.legend)
                label.label->clear();
        }
    }
    if (started_.isEmpty())
        return;
    for (const FlexGrid *grid : window->findChildren<FlexGrid *>())
        grids_.append({grid, grid->changes()});
}

ListingCommand::~ListingCommand()
{
    const bool leftByError = std::uncaught_exceptions() > uncaught_;
    for (const Grid &g : grids_) {
        // Rows replaced (or the window gone): the labels are those of what
        // the grids show now.
        if (!g.grid || g.grid->changes() != g.changes) {
            if (leftByError)
                emptyFailedListings();
            return;
        }
    }
    for (const QList<Shown> &listing : std::as_const(started_)) {
        // A legend left standing is nothing the command put there.
        const bool filled = std::any_of(listing.cbegin(), listing.cend(), [](const Shown &s) {
            return s.label && !s.label->text().isEmpty() && !(s.legend && s.label->text() == s.text);
        });
        if (filled && !leftByError)
            continue;
        for (const Shown &s : listing) {
            if (s.label)
                s.label->setText(s.text);
        }
    }
}

void ListingCommand::emptyFailedListings() const
{
    // A listing that failed once its rows were going: nothing it was saying
    // ("検索中", part of a total) holds for the rows it left; a legend stands.
    for (const QList<Shown> &listing : started_) {
        for (const Shown &s : listing) {
            if (s.label)
                s.label->setText(s.legend ? s.text : QString());
        }
    }
}

void DeriveLabel(QLabel *label, QList<QLineEdit *> boxes, std::function<QString()> text)
{
    new DerivedTag(label, boxes);
    const auto show = [label, text = std::move(text)] { label->setText(text()); };
    for (QLineEdit *box : boxes)
        QObject::connect(box, &QLineEdit::textChanged, label, show);
    show();
}

QList<DerivedLabel> DerivedLabels(const QWidget *window)
{
    return declaredWithin<DerivedTag>(window, &DerivedTag::derived);
}

void DeclareLookedUpLabel(QLabel *label, QList<QLineEdit *> boxes, int lookupKey)
{
    delete lookedUpTagOf(label);
    auto *tag = new LookedUpTag({label, boxes, lookupKey});
    for (QLineEdit *box : boxes)
        QObject::connect(box, &QLineEdit::textChanged, tag, [tag] { tag->follow(); });
}

void ShowLookedUp(QLabel *label, const QString &text)
{
    label->setText(text);
    if (LookedUpTag *tag = lookedUpTagOf(label))
        tag->shown();
}

QList<LookedUpLabel> LookedUpLabels(const QWidget *window)
{
    return declaredWithin<LookedUpTag>(window, &LookedUpTag::looked);
}

bool ShowsLookedUp(const QLabel *label)
{
    const LookedUpTag *tag = lookedUpTagOf(label);
    return tag && tag->showsLookedUp();
}

namespace {

template <class Fn>
void forLabelsLookedUpFrom(const QWidget *box, Fn fn)
{
    if (!box)
        return;
    for (QLabel *label : box->window()->findChildren<QLabel *>()) {
        LookedUpTag *tag = lookedUpTagOf(label);
        if (tag && tag->looked().boxes.contains(box))
            fn(*tag);
    }
}

} // namespace

void BlankLabelsLookedUpFrom(const QWidget *box)
{
    forLabelsLookedUpFrom(box, [](LookedUpTag &tag) { tag.blank(); });
}

void ShowLookedUpAgain(const QWidget *box)
{
    forLabelsLookedUpFrom(box, [](LookedUpTag &tag) { tag.showAgain(); });
}

} // namespace kr::ui
