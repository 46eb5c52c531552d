#pragma once
// Current members counted by branch and district, the roster behind a count
// row, and the two reports of them.

#include "members/output/queries/branch_lists.h"
#include "shared/ui/form.h"

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class Sibubetu_frm : public Form {
    Q_OBJECT
public:
    Sibubetu_frm();
    void init() override;

    void ClrScreen();
    void DispCount();
    void FilterMeibo();
    void PrintCount();
    void PrintMeibo();

    QDate OpenDate;
    QString ShownRowText;

    QLabel *Title;
    ControlArray<QComboBox> cbox;
    ControlArray<QLineEdit> ebox;
    FlexGrid *List;
    FlexGrid *ListMeibo;
    QLabel *sNinsuu;
    QLabel *message;
    ControlArray<QPushButton> Command;   // 0 to 3, 9, 10

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldGotFocus(QWidget *field) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QList<output::CountRow> counts_;   // what each data row of List counted
    QList<QStringList> roster_;        // the rows of ListMeibo in their order
    bool shownTotal_ = false;          // ShownRowText is a total row
    // Layout measures for resizing, twips.
    bool measured_ = false;
    double listRatio_ = 0, meiboRatio_ = 0, gridMargin_ = 0, bottomMargin_ = 0, gap_ = 0;

    void SetListHead();
    void SetMeiboHead();
    void fillDistricts();
    void showCounts(const QList<output::CountRow> &rows);
    void showRoster(const QList<QStringList> &rows);
    void listClicked();
    void meiboClicked();
    // The count row under List's current row; null on the heading or an empty grid.
    const output::CountRow *currentCountRow() const;
    void layoutGrids();
};

} // namespace kr
