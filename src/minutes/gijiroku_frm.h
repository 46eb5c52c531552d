#pragma once
// The minutes screen "会議録・行事録登録": one meeting at a time, its header
// (number, title, dates, time, place, summary, settlement date, meeting kind,
// departments, sections, committee) and on the tabs of SSTab1 its agenda
// (議案), attendees (出席者) and planned costs (予算).
//
// Saving: 保存(F10) stores the header and every page in one transaction, and
// each page's own save button stores that page (the header first on a new
// record) in one transaction; a refusal or an error writes nothing, says so
// once and leaves the typing; notices follow the commit.

#include "minutes_tab.h"

#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kr {

class AgendaTab;
class AttendeeGrid;
class BudgetGrid;

class Gijiroku_frm : public Form {
    Q_OBJECT
public:
    Gijiroku_frm();
    ~Gijiroku_frm() override;

    void init() override;

    void ClearRecord();
    void LoadRecord();
    // Stores the header alone (one transaction).
    void SaveHeader();
    void DeleteRecord();
    void cmdLeft_Click();
    void cmdRight_Click();
    void OpenGijirokuFile();
    // Fills a combo from a code table: a blank entry of code 0, then the
    // names with their codes; an empty table leaves the combo empty.
    static void FillCodeCombo(QComboBox *box, const QString &table);

    // F10: header and every page; then a new record when all was stored.
    bool saveAll();
    // A page's own save button: the header first on a new record.
    bool savePage(int page);

    bool NewRecordMode = true;
    // The number the shown record was loaded or last stored with.
    std::optional<int32_t> heldCode() const { return heldCode_; }
    // Text of an entry box (ebox(10) is a multi-line box).
    QString boxText(int i) const;
    void setBoxText(int i, const QString &text);

    // A page of SSTab1 (0 議案, 1 出席者, 2 予算) takes its interface; the
    // later pages join when they are built.
    void setPage(int index, MinutesTab *tab);
    MinutesTab *page(int index) const;
    QWidget *pageWidget(int index) const;

    // ---- controls as designed
    ControlArray<QWidget> ebox;          // 0 code, 1-2 title, 3-5 start, 6-8 end, 9 place, 10 summary, 12-14 settled, 15-16 time
    ControlArray<QComboBox> cbox;        // 0 会, 1-2 部会, 3-4 専門部会, 5 委員会
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 2 F2, 3 F3, 4 F4, 5 F5, 6 F6, 9 F9, 10 F10
    ControlArray<QPushButton> F6;        // 0: minutes search, 1: officer picker, 2: member search
    QPushButton *cmdLeft;
    QPushButton *cmdRight;
    QTabWidget *SSTab1;
    AgendaTab *agenda;
    AttendeeGrid *attendees;   // 出席者
    BudgetGrid *budget;        // 予算
    QLabel *Title;
    QLabel *message;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldGotFocus(QWidget *field) override;
    void fieldLostFocus(QWidget *field) override;

private:
    std::optional<int32_t> heldCode_;
    // The header's row and boxes as the screen showed them: a save of the
    // header writes only the boxes changed since, and never over a change
    // made elsewhere.
    ShownRecord shown_;
    QList<QWidget *> headerBoxes() const;
    // The header's boxes from the record's row; keptOnly (after a save):
    // only the boxes the user left alone whose column was changed elsewhere
    // since it was shown, taken as shown from then on.
    void showHeader(const Recordset &rs, bool keptOnly);
    QList<MinutesTab *> pages_;
    QString fileFolder_;   // where the document dialog last looked

    void buildLayout();
    void functionKey(int key);
    void proposeTitle(bool selectAll);
    void searchMinutes();
    void loadFromCodeBox();
    // Writes the header in the transaction; number is the one it is stored
    // under (a new record's taken number moves on).
    MinutesTab::SaveResult writeHeader(int32_t &number, bool &renumbered);
    MinutesTab::SaveResult checkHeader() const;
    // The code box as a number; 0 for a text that is no code.
    int32_t typedCode() const;
    QLineEdit *codeBox() const;
    bool runSave(bool header, const QList<int> &pages, bool tellNothing);
};

} // namespace kr
