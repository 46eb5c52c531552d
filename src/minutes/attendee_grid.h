#pragma once
// The attendee grid ListMeibo with its edit box tBoxMeibo, the lookups that
// add rows (the officer picker: 検索(F5) and "役員会員検索"; the member search:
// 検索(F6) and "会員検索") and "追加". The minutes screen's 出席者 page and
// the expense screen both use it; what differs between them is the Use:
//
//   Minutes:   a member from the search or the picker's section list gets
//              the order key "9", an officer his rank; the page has its own
//              save "出席者保存" and answers F5 and F6.
//   Expenses:  the lookups leave the order key empty; every change the
//              screen's totals read (an amount, the presence, 懇談会) tells
//              it to total (amountsChanged).

#include "detail_page.h"
#include "minutes_tab.h"

#include "shared/text/number_text.h"

#include "shared/ui/twips.h"

#include <QObject>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;
class Form;

class AttendeeGrid : public QObject, public MinutesTab {
    Q_OBJECT
public:
    enum class Use { Minutes, Expenses };
    // Builds the controls on parent, the button row at (left, top), the grid
    // below it gridHeight twips high, the captions under the grid.
    AttendeeGrid(Form &screen, QWidget *parent, Use use, int left, int top, int gridHeight);

    void clear() override;
    void load(int32_t code) override;
    QString nothingToSave() const override;
    SaveResult save(Database &db, int32_t code) override;
    bool functionKey(int qtKey) override;
    bool fieldKey(QWidget *field, int key) override;
    bool fieldLeft(QWidget *field) override;
    ShownDetailPage *shownDetail() override { return detail_.get(); }

    void SetMeiboHeader();
    // The rows given (as the queries read them), or the header alone.
    void fillRows(const QList<QStringList> &rows);
    void AddMeiboRow();
    void EditMeiboCell();
    // The minutes screen: sKotuhi (totalLabel) from the attending rows, then
    // the budget totals (totalsChanged).
    void ShowMeiboTotal();
    // The sum of the row totals of the attending rows.
    YenSum attendingTotal() const;
    // The member search and the officer picker.
    void SearchMember();
    void PickOfficers();

    FlexGrid *ListMeibo;
    QLineEdit *tBoxMeibo;
    QPushButton *cmdKaiinTuika;            // 追加
    QPushButton *cmdSyusekiSave = nullptr; // 出席者保存 (minutes screen)
    // Command(5) 検索(F5) and Command(6) 検索(F6): the screen routes their
    // clicks with its other Command buttons.
    QPushButton *pickerButton;
    QPushButton *searchButton;
    QPushButton *pickerLookup;             // F6(1)
    QPushButton *searchLookup;             // F6(2)

    QLabel *totalLabel = nullptr;          // sKotuhi where the screen shows it
    std::function<void()> totalsChanged;   // after ShowMeiboTotal
    std::function<void()> amountsChanged;  // the expense screen's totals

private:
    Form &screen_;
    Use use_;
    std::unique_ptr<ShownDetailPage> detail_;   // the rows as shown
    void cellClicked();
    void appendRow(const QString &kaiinNo, const QString &name, const QString &yaku);
    void moveEditor(int row, int col);
    // Whether the box writes what it holds into the cell (row, col).
    bool editorWrites(int row, int col) const;
    // The box's text into the cell under it, as Enter writes it; throws
    // Enter's refusal naming the row and the column.
    void writeCell();
};

} // namespace kr
