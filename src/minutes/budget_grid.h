#pragma once
// The cost-line grid ListYosan with its edit box tBoxYosan and "追加": the
// planned lines on the minutes screen's 予算 page and the other expenses on
// the expense screen. What differs is the Use:
//
//   Minutes:   the page shows 交通費･日当 (sKotuhi, which the attendee grid
//              fills), その他計 (sEtc) and 予算計 (sYosan), and has its own
//              save "予算保存".
//   Expenses:  the screen shows its totals; every change they read (an
//              amount, a mark) tells it to total (amountsChanged).
//
// Both count the marked lines only, the lines the save stores; a line is
// marked as soon as one of its cells is typed into (writeCell).

#include "detail_page.h"
#include "minutes_tab.h"

#include "shared/text/number_text.h"

#include <QObject>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;
class Form;

class BudgetGrid : public QObject, public MinutesTab {
    Q_OBJECT
public:
    enum class Use { Minutes, Expenses };
    BudgetGrid(Form &screen, QWidget *parent, Use use, int left, int top, int gridHeight);

    void clear() override;
    void load(int32_t code) override;
    SaveResult check() override;
    QString nothingToSave() const override;
    SaveResult save(Database &db, int32_t code) override;
    bool fieldKey(QWidget *field, int key) override;
    bool fieldLeft(QWidget *field) override;
    ShownDetailPage *shownDetail() override { return detail_.get(); }

    void SetYosanHeader();
    void fillRows(const QList<QStringList> &rows);
    void AddYosanRow();
    void EditYosanCell();
    // The minutes screen's sEtc and sYosan.
    void ShowYosanTotal();
    // The marked lines' sum: what the save stores.
    YenSum linesTotal() const;

    FlexGrid *ListYosan;
    QLineEdit *tBoxYosan;
    QPushButton *cmdYosanTuika;          // 追加
    QPushButton *cmdYosanave = nullptr;  // 予算保存 (minutes screen)
    QLabel *sKotuhi = nullptr;           // minutes screen only
    QLabel *sEtc = nullptr;
    QLabel *sYosan = nullptr;

    std::function<void()> amountsChanged;   // the expense screen's totals
    std::function<YenSum()> attendeesTotal;   // the minutes screen's 交通費･日当

private:
    Form &screen_;
    Use use_;
    std::unique_ptr<ShownDetailPage> detail_;   // the lines as shown
    void cellClicked();
    void moveEditor(int row, int col);
    // A line's amount or mark changed: the totals beside the grid follow.
    void linesChanged();
    // The box's text into the cell under it, as Enter writes it; throws
    // Enter's refusal naming the row and the column.
    void writeCell();
};

} // namespace kr
