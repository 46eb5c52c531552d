/*
 * Helpers shared by the member card's pages. A date is always three boxes numbered year, year + 1
 * and year + 2, read back through DateOfBoxes and written here; field lists are built from column
 * and box pairs; a postal code is turned into address lines, split over two lines when too long.
 */
#include "card_page.h"

#include "members/queries/member_queries.h"
#include "members/rules/member_rules.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/ui/typing_limit.h"
#include "shell/zip_to_address.h"

#include <QLineEdit>

namespace kr::members {

void FillDateBoxes(Kaiin_frm &card, int year, const std::optional<QDate> &date)
{
    // No date leaves the boxes as they are; clearDates empties them.
    if (!date)
        return;
    // Written without padding: 2024-03-05 gives "2024", "3" and "5".
    card.setBoxText(year, QString::number(date->year()));
    card.setBoxText(year + 1, QString::number(date->month()));
    card.setBoxText(year + 2, QString::number(date->day()));
}

Value CardPage::storedKanriNo() const
{
    return MemberKanriNo(db(), memberNo());
}

Value CardPage::storedName() const
{
    return MemberStoredName(db(), memberNo());
}

void CardPage::clearDates(int year)
{
    for (int k = 0; k < 3; ++k)
        setText(year + k, QString());
}

std::optional<QDate> CardPage::dateOfGroup(int year) const
{
    return DateOfBoxes(text(year), text(year + 1), text(year + 2));
}

FieldBindings CardPage::textFields(std::initializer_list<std::pair<const char *, int>> columnsAndBoxes) const
{
    FieldBindings out;
    for (const auto &[column, box] : columnsAndBoxes)
        out.append({.column = QString::fromLatin1(column), .kind = FieldKind::Text, .box = card_.boxWidget(box)});
    return out;
}

void CardPage::declareTextSaves(const QString &table, const FieldBindings &fields, QWidget *save) const
{
    for (const FieldBinding &f : fields)
        if (auto *box = qobject_cast<QLineEdit *>(f.box))
            DeclareTextSave(box, {.column = table + u'.' + f.column, .keys = {Qt::Key_F10}, .buttons = {save}});
}

QString CardPage::ageOfGroup(int year) const
{
    return QString::number(AgeFromDate(DateText(text(year), text(year + 1), text(year + 2))));
}

void CardPage::fillAddress(const CardField &f)
{
    QString ken, kuSiGun, machi;
    const QString code = TrimBlanks(text(f.box));
    // A blank code skips the lookup, so the lines written are empty.
    if (!code.isEmpty()) {
        ZipToAddress(code, ken, kuSiGun, machi);
        ken = TrimBlanks(ken);
        kuSiGun = TrimBlanks(kuSiGun);
        machi = TrimBlanks(machi);
    }
    if (!text(f.target).isEmpty())
        return;   // a typed first line (a single blank counts) is kept
    WriteAddressLines(card_, f.target, ken, kuSiGun, machi, f.enter == OnEnter::AddressTwoLines);
}

void WriteAddressLines(Kaiin_frm &card, int line1, const QString &ken, const QString &kuSiGun,
                       const QString &machi, bool twoLines)
{
    const int line2 = line1 + 1;
    if (!twoLines || (ken + kuSiGun + machi).size() <= 18) {
        card.setBoxText(line1, ken + kuSiGun + machi);
    } else if ((ken + kuSiGun).size() < 18) {
        card.setBoxText(line1, ken + kuSiGun);
        card.setBoxText(line2, machi);
    } else if (ken.size() < 18) {
        card.setBoxText(line1, ken);
        card.setBoxText(line2, kuSiGun + machi);
    }
}

} // namespace kr::members
