#pragma once
// The name and code search dialog ("さがす") behind the F6 buttons and keys of
// the code and number boxes: the caller names a list by its key, the user
// finds a row by reading (typed in any kana: lookup::ReadingContains), name,
// telephone or fax number and picks it.
//
//   auto &help = HelpKanji_frm::instance();
//   help.init(QStringLiteral("Kaiin"), QString());
//   ui::ExecModal(help);
//   if (help.Selected) ... help.SelCode, help.SelKaiinNo ...
//
// The dialog is one default instance that stays loaded while hidden; choosing
// and Esc only hide it. Its close box empties the results and brings it back
// to its design state (a fresh load), so a reference held across the modal
// show stays valid.
//
// Keys: the code tables "HaigyouRiyu", "Iin", "Kaigi", "Bu", "Kubun",
// "Katagaki", "Bunrui", "Sibu", "Bukai", "Sikaku", "etcSikaku",
// "HyosyouJoken", "Yakuin", and "Gijiroku" (minutes) list their whole table at
// once and show only the name box; the person keys "Kaiin", "delKaiin",
// "Azukari", "Keihi", "KaiinGai" list after a search, "Hojo" (the assistants
// of the member whose number is the extra value) at once.
//
// What a choice returns:
//   code keys, "KaiinGai"         SelCode = the code; SelKaiinNo untouched
//   "Kaiin", "delKaiin", "Azukari" SelCode = KanriNo, SelKaiinNo = KaiinNo
//   "Keihi"                        SelCode = expense number, SelKaiinNo = KaiinNo
//   "Hojo"                         SelCode = assistant code, SelKaiinNo = KaiinNo
// Esc and the close box empty both texts; init resets only Selected.

#include "shared/db/value.h"
#include "lookup_dialog.h"
#include "shared/ui/grid_fill.h"

#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class HelpKanji_frm : public LookupDialog, public DefaultInstance<HelpKanji_frm> {
    Q_OBJECT
public:
    // Results of the last showing.
    bool Selected = false;
    QString SelCode;
    QString SelKaiinNo;

    // Sets the dialog up for one list without showing it. The extra value is
    // the member number (digits) for "Hojo", "" for every other key.
    using Form::init;
    void init(const QString &key, const QString &extra);

    // The member search most screens open from a member number box: shows the
    // list of the key ("Kaiin", or "Azukari" for the deposit holders) and
    // gives the member number picked, nothing when left without a choice.
    static std::optional<QString> PickMemberNo(const QString &key = QStringLiteral("Kaiin"));

    // The search of "さがす".
    void Btn_Click();
    // The list key of the last init.
    const QString &key() const { return key_; }

    // Controls as designed.
    ControlArray<QLabel> iCaption;   // 0 ﾌﾘｶﾞﾅ, 1 name label (per key), 2 TEL, 3 FAX
    QLineEdit *KensakuKana;
    QLineEdit *KensakuKanji;
    QLineEdit *KensakuTel;
    QLineEdit *KensakuFax;
    ClickLabel *ClrBtn;
    QPushButton *Btn;
    // List (no heading row) and its row cursor tBox
    QLabel *message;

protected:
    void choose() override;
    void clearResults() override;
    void resetToDesign() override;
    void leaveListUpwards() override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void fitContents() override;

private:
    friend class DefaultInstance<HelpKanji_frm>;
    HelpKanji_frm();

    QString key_;
    QString extra_;
    QString sql_;        // list statement; empty while none was built
    Params params_;

    void loadList();
    void showColumns(const QList<GridColumn> &cols, const QStringList &headings);
    void activated();
    // Whether one of the search boxes holds the focus.
    bool searchBoxHasFocus() const;
    void clearSearchBoxes();
    void focusReadingBox();
};

} // namespace kr
