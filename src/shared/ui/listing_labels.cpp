#include "listing_labels.h"

#include "number_box.h"

#include "shared/dates/dates.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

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
    QList<ListingLabels> listings;
    for (const ListingTag *tag : tagsOf<ListingTag>(window))
        listings << tag->listing();
    return listings;
}

void EmptyListingLabels(const QWidget *window)
{
    for (const ListingTag *tag : tagsOf<ListingTag>(window))
        empty(tag->listing());
}

void EmptyListingLabelsFor(const QWidget *window, int key, const QObject *button)
{
    if (!window || (key == 0 && !button))
        return;
    for (const ListingTag *tag : tagsOf<ListingTag>(window)) {
        const ListingLabels &l = tag->listing();
        const bool starts = (key != 0 && l.keys.contains(key))
                            || (button && l.buttons.contains(qobject_cast<const QAbstractButton *>(button)));
        if (starts)
            empty(l);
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

void ShowWeekdayOfDate(QLabel *label, QLineEdit *year, QLineEdit *month, QLineEdit *day)
{
    DeriveLabel(label, {year, month, day}, [label, year, month, day]() -> QString {
        const auto date = DateOfBoxes(year->text(), month->text(), day->text());
        if (!date)
            return {};
        for (const DeclaredDate &d : DeclaredDates(label->window())) {
            if (d.year == year && !DeclaredDateNotice(d).isEmpty())
                return {};
        }
        return WeekdayText(*date);
    });
}

QList<DerivedLabel> DerivedLabels(const QWidget *window)
{
    QList<DerivedLabel> labels;
    for (const DerivedTag *tag : tagsOf<DerivedTag>(window))
        labels << tag->derived();
    return labels;
}

} // namespace kr::ui
