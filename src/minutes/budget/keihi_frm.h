#pragma once
// Expense vouchers "経費入力": a voucher code, the member it belongs to and
// its lines (date, description, amount) edited through a box laid over the
// grid's cells; F10 replaces the voucher's stored lines, F2 deletes one line
// at once.

#include "queries/vouchers.h"

#include "shared/ui/form.h"

class QLineEdit;
class QPushButton;

namespace kr {

class Keihi_frm : public Form {
    Q_OBJECT
public:
    Keihi_frm();

    void init() override;

    void ClearVoucher();
    void LoadVoucher();
    void ShowTotal();
    // F10; true when it stored (the screen is then cleared).
    bool SaveVoucher();
    // F2 and its button: asks, then deletes the current line; the voucher stays.
    void DeleteLine();
    void StartLineEntry();
    void ShowEditBox();

    bool IsNewVoucher = true;
    bool EditBoxMoved = false;
    // The code of the voucher shown: the one loaded, or the one proposed for a new voucher.
    int32_t shownCode() const { return shownCode_; }

    // ---- controls as designed
    ControlArray<QLineEdit> ebox;        // 0 コード, 1 会員番号
    ControlArray<QPushButton> F6;        // 0 voucher search, 1 member search
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 10 F10
    QLabel *sNamae;
    FlexGrid *List;
    QLineEdit *tBox;
    QLabel *sGokei;
    QLabel *message;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

private:
    int32_t shownCode_ = 0;
    // A stored voucher as loaded: its rows and the lines the grid showed of
    // them (less the lines deleted here since).
    budget::ShownVoucher shown_;
    QList<QStringList> shownGridRows_;

    void SetGridHeadings();
    void memberEntered();
    void searchVoucher();
    void searchMember();
    void gridClicked();
    void gridScrolled();
    // The box's text into the cell under it, as Enter writes it; throws
    // Enter's refusal naming the row and the column.
    void writeCell();
    void editEnter();
    void moveTo(int row, int col);
};

} // namespace kr
