#pragma once
// The expense screen "議事録経費入力": what a settled meeting actually cost.
// A minutes number loads the record's header and two grids: the attendees'
// costs (GKotuhi) and the other expenses (GKeihi), each filled from the
// stored expenses or, while there are none, from the minutes' planned rows.
// 保存(F10) replaces both sets in one transaction, only for the record the
// last load showed and only while it is live and settled; 領収証(F3) prints
// the travel-cost sheet of the attendees shown.

#include "shared/text/number_text.h"
#include "shared/ui/form.h"

#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class AttendeeGrid;
class BudgetGrid;

class KeihiGiji_frm : public Form {
    Q_OBJECT
public:
    KeihiGiji_frm();
    ~KeihiGiji_frm() override;

    void init() override;

    void ClearKeihi();
    void LoadKeihi();
    // -1 no such live record, 0 not settled, 1 settled; the labels are
    // filled unless -1.
    int ShowGijirokuHeader(int32_t code);
    void CopyMeibo(int32_t code);
    void CopyYosan(int32_t code);
    void ShowKotuhiTotal();
    void ShowEtcTotal();
    void ShowGokeiTotal();
    // True when both sets were stored.
    bool SaveKeihi();
    void SearchMinutes();

    // The travel-cost sheet (領収証).
    void PrintOutReceipt();
    void PrintOutHead(int16_t page);
    void ClrDetail();

    // The record the last load showed.
    std::optional<int32_t> shownCode() const { return shownCode_; }

    // ---- controls as designed
    ControlArray<QLineEdit> ebox;        // 0: minutes number
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 3 F3, 5 検索(F5), 6 検索(F6), 10 F10
    ControlArray<QPushButton> F6;        // 0 minutes search, 1 officer picker, 2 member search
    AttendeeGrid *meibo;                 // ListMeibo, tBoxMeibo, cmdKaiinTuika
    BudgetGrid *yosan;                   // ListYosan, tBoxYosan, EtcTuika
    QLabel *sGidai1, *sGidai2, *sSHizuke, *sEHizuke, *sTime, *sHizuke;
    QLabel *sKotuhi, *sEtc, *sGokei;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

private:
    std::optional<int32_t> shownCode_;
    // The fee columns (講演料 to 講師料) and 懇談会 someone of the grid has.
    bool columnUsed_[12] = {};
    void buildLayout();
    void PrintOutTotals(const YenSum sums[4]);
};

} // namespace kr
