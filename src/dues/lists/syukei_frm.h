#pragma once
// The yearly totals screen (会費納入状況): for one fiscal year, per branch
// and kind of member, the members, exempt members, amounts due, received and
// outstanding, the collection rate and the unpaid dues of the five years
// before, and their printed report in thousands of yen. The report prints
// the year shown, not what the box holds at print time.

#include "shared/ui/edge_distances.h"
#include "shared/ui/form.h"

#include <QDate>

#include <functional>

class QLineEdit;
class QPushButton;

namespace kr {

class Syukei_frm : public Form {
    Q_OBJECT
public:
    Syukei_frm();
    void init() override;

    void ClearScreen();
    void ShowTotalsList();       // 表示
    void PrintTotalsReport();    // 一覧表
    void PrintOutHead();
    void ClrDetail();

    QLabel *Title, *Label5, *message;
    ControlArray<QLabel> iCaption;
    ControlArray<QLineEdit> ebox;        // 0 year
    ControlArray<QPushButton> Command;   // 0 close, 1 clear, 2 print, 10 display
    FlexGrid *List;

    // Today's date for the report heading (a test sets another day).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void SetTotalsListHeader();

    int shownYear_ = 0;   // the year of the totals in the grid, 0 when none
    EdgeDistances edges_;
    QList<QWidget *> bottomRow() const;
};

} // namespace kr
