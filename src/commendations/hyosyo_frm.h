#pragma once
// The commendation screen: a reference date, one condition or one of the
// five fixed kinds, the list of members or assistants who qualify (each
// marked "○" or "済"), the recording of the awards ticked and the printed
// list of awardees. What a display showed (its date, kind, award name,
// once-only flag, condition code and heading) is kept, and the save and the
// print use it, never the list or the boxes as they are at that moment.

#include "commendations/queries/commendation_queries.h"
#include "shared/db/shown_rows.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>
#include <QHash>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class Hyosyo_frm : public Form {
    Q_OBJECT
public:
    Hyosyo_frm();

    void init() override;
    // Empties the combo and fills it from the query: an empty first entry
    // (item data 0), then Namae with item data Code; nothing when no row.
    void FillCodeCombo(const QString &sql, QComboBox *box);
    void ClearScreen();
    void SetKaiinGridHead();
    void SetHojoGridHead();
    // F10: reads the date, lists the candidates.
    void ShowCandidates();
    // F3: records the rows marked "○".
    void SaveAwards();
    // F2: prints the rows marked "○", 37 a page.
    void PrintAwardList();
    // The page header of the print: page number, reference date, award.
    void PrintOutHead(int page);
    // Empties the detail area of the print's page.
    void ClrDetail();

    // Values of the last display.
    QDate RefDate;
    int16_t AwardKubun = 0;
    QString AwardName;
    int16_t AwardKaisuu = 0;
    int16_t shownConditionCode() const { return listedPlan_.conditionCode; }
    const QString &shownHeading() const { return listedPlan_.heading; }

    QLabel *Title = nullptr;
    QLabel *iCaption = nullptr;
    QComboBox *cbox = nullptr;
    QCheckBox *chkKoki = nullptr;
    QCheckBox *chkKiju = nullptr;
    QCheckBox *chkBeiju = nullptr;
    QCheckBox *chkGyomu = nullptr;
    QCheckBox *chkHojo = nullptr;
    ControlArray<QLineEdit> ebox;   // year, month, day
    QLabel *sNinsuu = nullptr;
    FlexGrid *List = nullptr;
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 3 F3, 10 F10
    QLabel *message = nullptr;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    // The grid follows the window's size and the bottom row of buttons its
    // height, as laid out at the first activation.
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The rows marked "○", to be awarded and listed.
    QList<int> chosenRows() const;
    bool guard_ = false;
    bool layoutRecorded_ = false;
    double gridWidthRatio_ = 1;
    int gridHeightDiff_ = 0;
    int buttonDistance_ = 0;
    // The awards of the listed people as the display saw them.
    ShownRows shownAwards_;
    // What the last display listed by, to list it again after a save; its
    // condition code and heading are those a save and the print use.
    std::optional<commendations::Condition> listedCondition_;
    commendations::DisplayPlan listedPlan_;
    // The 基準日 of the rows listed.
    ListedBoxes listedDate_;

    QList<QCheckBox *> boxes() const;
    commendations::FixedKind tickedKind() const;
    void boxClicked(QCheckBox *box);
    void gridClicked();
    void fill(const QList<commendations::CandidateRow> &rows, bool chosenPartOnly);
    void listCandidates(const QHash<QString, QString> *keptMarks);
    void showStoredRows();
};

} // namespace kr
