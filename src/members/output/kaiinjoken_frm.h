#pragma once
// The member output screen: conditions, the search (or the officer and
// committee lists) into one result grid, marks "○", the count, and the
// printed outputs and exports of the marked rows.

#include "members/output/rules/grid_layouts.h"
#include "members/output/rules/output_rules.h"
#include "members/output/printouts.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>

#include <array>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

namespace ui {
class ListingProgress;
}

class KaiinJoken_frm : public Form {
    Q_OBJECT
public:
    KaiinJoken_frm();
    void init() override;

    // The exports filled in by their own module: the CSV file (F8) and the
    // member information workbook ("Excel保存"). Until then the screen says
    // that the export is not available.
    static std::function<void(KaiinJoken_frm &)> CsvOut;
    static std::function<void(KaiinJoken_frm &)> ExcelOut;

    // Fills a combo with "", "男", "女", item data 1, 2, 3.
    static void SetSex(QComboBox *cb);

    // The procedures behind the keys and buttons.
    void ClrScreen();
    void DispJoken();
    void ClearMarks();
    void MarkAll();
    void PrintEnvelopeL();
    void PrintEnvelopeS();
    void PrintDM();
    void PrintKaiinCard();
    void PrintKojinHojoCard();
    void PrintHojinHojoCard();
    // F5: the cards of persons, then those of corporations.
    void PrintHojoCards();
    void PrintHojoCardBack();
    void PrintList();

    // The grid read through the layout it shows.
    output::Layout layout() const { return layout_; }
    output::LayoutRows rows() const;
    // The conditions as the search reads them.
    output::SearchInput searchInput() const;
    QDate OpenDate;
    // The members the last search of this screen put into TempJoken; the
    // workbook refuses when the table holds others since.
    std::optional<QList<int32_t>> SearchedMembers;
    // The last search was stopped: it left nobody to export.
    bool SearchStopped = false;

    QLabel *Title;
    QRadioButton *Kaiin;
    QRadioButton *Hojo;
    QCheckBox *chkUra;
    ControlArray<QComboBox> cbox;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    QCheckBox *chkYakuin;
    QCheckBox *chkBukai;
    QCheckBox *chkKana;
    QCheckBox *ChkKenNo;
    QCheckBox *chkKenYes;
    QCheckBox *AllAdd;
    QLineEdit *dmNo;
    QLabel *Label9;
    QLabel *sNinsuu;
    FlexGrid *List;
    ControlArray<QPushButton> Command;   // 0 to 12
    QPushButton *cmdDM;                  // cmdDM(13)

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldGotFocus(QWidget *field) override;
    void fieldLostFocus(QWidget *field) override;
    void closeEvent(QCloseEvent *e) override;

private:
    output::Layout layout_ = output::Layout::Member;
    // What each condition (a number, a date's three boxes) held for the
    // members listed.
    std::array<ListedBoxes, 15> listedConditions_;

    // The dates of the conditions, used by F10 while it lists the search
    // (neither 役員 nor 専門部会 ticked), read by Enter always.
    void declareSelectionDates();
    void setLayout(output::Layout layout);
    void showRows(output::Layout layout, const QList<QStringList> &rows, ui::ListingProgress *listing = nullptr);
    void DispYakuinList();
    void DispBukaiList();
    void fillDistricts();
    void lookup(int k);
    void gridClicked();
    // The notice refusing the output, else the print dialog: true to print.
    // After a stopped search that left the grid empty: says so for the
    // action (印刷) and is true.
    bool refusedAfterStoppedSearch(const QString &action);
    bool startOutput(output::Output output);
    bool askPrinter();
    void printMailing(const std::function<void(const QList<report::Addressee> &)> &print);
};

} // namespace kr
