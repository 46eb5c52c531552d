#pragma once
// The commendation conditions: number, name, kind (officer, business or
// assistant career), years, the once-only answer and, for an officer
// condition, the posts whose terms count. A condition and its posts are
// saved together and deleted together.

#include "shared/db/shown_rows.h"
#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

class HyosyouJoken_frm : public Form {
    Q_OBJECT
public:
    HyosyouJoken_frm();

    // Opening: a new condition with the next free code.
    void init() override;
    // Saves the condition and its posts in one transaction; refuses (and
    // keeps the typing) a code outside 1 to 999, years that are not digits,
    // an empty name, and a code other than the one of the condition shown.
    void Register();
    // Asks, then deletes the condition and its posts in one transaction.
    void Delete();

    bool newFlag() const { return newFlag_; }

    ControlArray<QLineEdit> ebox;       // 0 code, 1 name, 2 years
    ControlArray<QLabel> iCaption;
    ControlArray<QPushButton> F6;
    ControlArray<QPushButton> Command;  // Esc, F1, F2, F10
    QLabel *Title = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *message = nullptr;
    QCheckBox *chkYakuin = nullptr;
    QCheckBox *chkGyomu = nullptr;
    QCheckBox *chkHojo = nullptr;
    QCheckBox *chkyes = nullptr;
    QCheckBox *chkno = nullptr;
    QGroupBox *Frame1 = nullptr;
    FlexGrid *ListMoto = nullptr;       // every post; "○" marks one to take
    FlexGrid *List = nullptr;           // the posts counted; "×" marks one to remove
    QPushButton *cmdIns = nullptr;      // "←"
    QPushButton *cmdDel = nullptr;      // "→"
    QPushButton *cmdLeft = nullptr;
    QPushButton *cmdRight = nullptr;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool newFlag_ = true;
    bool guard_ = false;
    int shownCode_ = 0;   // the stored condition shown while newFlag_ is false
    // The condition's row and counted posts as shown: a save writes only
    // what the user changed, and refuses what was changed elsewhere since.
    ShownRecord shown_;
    ShownRows shownPosts_;

    int codeNumber() const;
    void clearScreen();
    void showCondition();
    void loadPosts();
    void fillListMoto();
    void resetGrid(FlexGrid &grid);
    void markListMoto(int postCode, const QString &mark);
    void takeMarked();
    void removeMarked();
    void stepTo(bool next);
    void openLookup();
    void kindClicked(QCheckBox *box);
    void onceClicked(QCheckBox *box);
    void toggleMark(FlexGrid &grid, const QString &mark);
    QList<int> keptPosts() const;
};

} // namespace kr
